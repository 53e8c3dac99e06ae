#pragma once

#include <QByteArray>
#include <QFile>
#include <QTimeZone>

#include <ctime>

namespace zet::test {

// Runs the process in another local time zone (an IANA name) until the
// object goes: TZ is set and the C library told, so local date-times and
// QTimeZone::systemTimeZone() follow it. available() is false when the
// system has no data for the zone; the zone is then left alone.
class LocalZone {
public:
    explicit LocalZone(const QByteArray& iana)
        : had_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ")),
          available_(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(iana)))
    {
        if (!available_)
            return;
        qputenv("TZ", iana);
        tzset();
    }
    ~LocalZone()
    {
        if (!available_)
            return;
        if (had_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

    bool available() const { return available_; }

private:
    bool had_;
    QByteArray saved_;
    bool available_;
};

} // namespace zet::test
