#pragma once

#include <QApplication>
#include <QFont>

namespace zet::test {

// The application's font made `factor` times larger while it lives.
class ScopedLargerFont {
public:
    explicit ScopedLargerFont(double factor) : saved_(QApplication::font())
    {
        if (factor == 1.0)
            return;
        QFont font = saved_;
        font.setPointSizeF(font.pointSizeF() * factor);
        QApplication::setFont(font);
        // The windows hear of it through posted events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    }
    ~ScopedLargerFont()
    {
        QApplication::setFont(saved_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    }
    ScopedLargerFont(const ScopedLargerFont&) = delete;
    ScopedLargerFont& operator=(const ScopedLargerFont&) = delete;

private:
    QFont saved_;
};

} // namespace zet::test
