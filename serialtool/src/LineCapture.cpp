/*
 * Writes received lines into a capture file. start registers a data trigger for the stamp string
 * and opens the file. onTrigger collects the time of each trigger, onLine formats each accepted
 * line into a memory buffer, and endBatch writes that buffer out. stop flushes the buffer and
 * undoes start.
 */
#include "zet/serialtool/LineCapture.h"

#include "zet/common/CodePage.h"
#include "zet/common/Error.h"
#include "zet/serialtool/CaptureFormat.h"

#include <QFileInfo>

namespace zet::serialtool {

namespace {
// The trigger and the text searched in lines are cut to the same length, so both match the same
// bytes.
constexpr qsizetype MaxStampStringLength = 255;
} // namespace

// Only a reference is kept, so the triggers object must outlive this capture.
LineCapture::LineCapture(DataTriggers& triggers) : triggers_(triggers) {}

LineCapture::~LineCapture()
{
    stop();
}

void LineCapture::start(const CaptureSettings& settings)
{
    // Flushes any earlier capture and removes its trigger before the new settings take effect.
    stop();
    settings_ = settings;
    if (settings.stampOnString && settings.stampString.isEmpty())
        throw Error(noStampStringMessage());
    // The trigger first: when it is refused, an existing file is not emptied.
    if (settings.stampOnString) {
        try {
            triggerHandle_ =
                triggers_.addDataTrigger(toCp1252(settings.stampString.left(MaxStampStringLength)));
        } catch (const Error&) {
            triggerHandle_ = 0;
            throw Error(failureMessage());
        }
    }
    stamps_.clear();
    collected_.clear();
    filter_ = toCp1252(settings.filter);
    stampString_ = toCp1252(settings.stampString.left(MaxStampStringLength));
    file_.setFileName(settings.fileName);
    // Append applies only to an existing file; otherwise the file is created or emptied.
    const bool append = settings.openMode == static_cast<int>(ExistingFileMode::Append) &&
                        QFileInfo::exists(settings.fileName);
    const QIODevice::OpenMode mode =
        append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (settings.fileName.isEmpty() || !file_.open(mode)) {
        // This removes the trigger just added. capturing_ is still false, so nothing is written.
        stop();
        throw Error(failureMessage());
    }
    capturing_ = true;
}

void LineCapture::stop()
{
    if (capturing_)
        endBatch();
    if (triggerHandle_ != 0) {
        triggers_.removeTrigger(triggerHandle_);
        triggerHandle_ = 0;
    }
    stamps_.clear();
    capturing_ = false;
    if (file_.isOpen())
        file_.close();
}

void LineCapture::onTrigger(int handle, const QTime& time)
{
    // Handle 0 means no trigger, so it never matches.
    if (handle != 0 && handle == triggerHandle_)
        stamps_.append(TimeStampText(time));
}

bool LineCapture::onLine(const QByteArray& line, const QTime& time)
{
    if (!capturing_ || !LineMatchesFilter(line, filter_))
        return false;
    if (settings_.stampOnCrLf)
        AppendTimeStamp(collected_, time);
    collected_ += " - ";
    // Collected stamps wait for the next line that passes the filter, where all of them are
    // inserted at once.
    if (settings_.stampOnString && !stamps_.isEmpty()) {
        collected_ += InsertStamps(line, stampString_, stamps_);
        stamps_.clear();
    } else {
        collected_ += line;
    }
    collected_ += "\r\n";
    return true;
}

bool LineCapture::endBatch()
{
    if (collected_.isEmpty())
        return true;
    const bool ok = file_.isOpen() && file_.write(collected_) == collected_.size() && file_.flush();
    if (!ok)
        file_.unsetError();
    collected_.clear();
    return ok;
}

} // namespace zet::serialtool
