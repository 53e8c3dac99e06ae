#include "zet/reports/ReportsPdf.h"

#include "zet/common/AtomicFile.h"
#include "zet/common/Error.h"
#include "zet/report/ReportOutput.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace zet::reports {

namespace {

// A PDF document drawn into memory.
class PdfInMemory {
public:
    PdfInMemory() : document_(open(buffer_), QStringLiteral("PDF document of QUB Report"))
    {
        document_.setKeywords(QStringLiteral("QUB PDF"));
    }

    void append(const report::PreparedReport& report) { document_.append(report); }

    // The finished file; throws zet::Error naming path.
    QByteArray finish(const QString& path)
    {
        if (!document_.finish())
            throw Error(
                QStringLiteral("The PDF file %1 could not be created.").arg(QDir::toNativeSeparators(path)));
        buffer_.close();
        return buffer_.data();
    }

private:
    static QBuffer& open(QBuffer& buffer)
    {
        buffer.open(QIODevice::WriteOnly);
        return buffer;
    }

    QBuffer buffer_;
    report::PdfDocument document_;
};

// The two threads that draw the files. They stay for the rest of the run:
// each thread has its own font cache, and filling it (the font files opened
// and read for every face) costs more than drawing the files. They end
// before the application takes its fonts down.
QThreadPool* drawingThreads = nullptr;

void endDrawingThreads()
{
    delete drawingThreads;
    drawingThreads = nullptr;
}

// Runs job on a drawing thread; the future is ready when it returned.
std::future<void> onDrawingThread(std::function<void()> job)
{
    if (!drawingThreads) {
        drawingThreads = new QThreadPool;
        drawingThreads->setMaxThreadCount(2);
        drawingThreads->setExpiryTimeout(-1);
        qAddPostRoutine(endDrawingThreads);
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> future = done->get_future();
    drawingThreads->start([job = std::move(job), done] {
        try {
            job();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    return future;
}

Error notWritten(const QString& path, const QString& why)
{
    return Error(
        QStringLiteral("The PDF file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), why));
}

void store(const QString& path, const QByteArray& pdf)
{
    QString why;
    if (!WriteFileAtomically(path, pdf, &why))
        throw notWritten(path, why);
}

} // namespace

void WriteReportsPdf(const QString& path, const std::vector<report::PreparedReport>& reports)
{
    PdfInMemory pdf;
    for (const report::PreparedReport& r : reports)
        pdf.append(r);
    store(path, pdf.finish(path));
}

// The results' file: a thread that draws the reports as they are queued.
class ReportsPdfExport::Results {
public:
    explicit Results(const QString& path) : path_(path), done_(onDrawingThread([this] { run(); })) {}
    ~Results() { stop(true); }

    const QString& path() const { return path_; }

    void add(report::PreparedReport report)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(report));
        }
        wake_.notify_one();
    }

    // Ends the queue and waits for the thread; the file's bytes, or throws
    // what failed. dropped: the pages still queued are not drawn.
    QByteArray close(bool dropped)
    {
        stop(dropped);
        if (error_)
            std::rethrow_exception(error_);
        return pdf_;
    }

private:
    void stop(bool dropped)
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
            dropped_ = dropped_ || dropped;
        }
        wake_.notify_one();
        if (done_.valid())
            done_.wait();
    }

    std::optional<report::PreparedReport> next()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
        if (queue_.empty() || dropped_)
            return std::nullopt;
        report::PreparedReport r = std::move(queue_.front());
        queue_.pop_front();
        return r;
    }

    void run()
    {
        try {
            PdfInMemory pdf;
            while (std::optional<report::PreparedReport> r = next())
                pdf.append(*r);
            const std::lock_guard lock(mutex_);
            if (!dropped_)
                pdf_ = pdf.finish(path_);
        } catch (...) {
            error_ = std::current_exception();
        }
    }

    const QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<report::PreparedReport> queue_;
    bool closed_ = false;
    bool dropped_ = false;
    QByteArray pdf_;           // written by the thread, read once it is done
    std::exception_ptr error_; // the same
    std::future<void> done_;   // last: the thread starts when the rest is ready
};

ReportsPdfExport::ReportsPdfExport() = default;

ReportsPdfExport::~ReportsPdfExport()
{
    abandon();
}

void ReportsPdfExport::startInputData(const QString& path, std::vector<report::PreparedReport> reports)
{
    if (std::exception_ptr e = waitForInput())
        std::rethrow_exception(e);
    input_ = onDrawingThread([path, reports = std::move(reports)] { WriteReportsPdf(path, reports); });
}

void ReportsPdfExport::addResult(const QString& path, report::PreparedReport report)
{
    if (!results_)
        results_ = std::make_unique<Results>(path);
    results_->add(std::move(report));
}

std::exception_ptr ReportsPdfExport::waitForInput()
{
    if (!input_.valid())
        return nullptr;
    try {
        input_.get();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void ReportsPdfExport::finish()
{
    // The results' file is made while its pages are still being drawn.
    std::optional<AtomicFileWriter> file;
    QString why;
    bool opened = false;
    if (results_) {
        file.emplace(results_->path());
        opened = file->open(&why);
    }
    const std::exception_ptr input = waitForInput();
    if (!results_) {
        if (input)
            std::rethrow_exception(input);
        return;
    }
    const std::unique_ptr<Results> results = std::move(results_);
    QByteArray pdf;
    try {
        pdf = results->close(input != nullptr);
    } catch (...) {
        if (input)
            std::rethrow_exception(input);
        throw;
    }
    if (input)
        std::rethrow_exception(input);
    if (!opened || !file->commit(pdf, &why))
        throw notWritten(results->path(), why);
}

std::exception_ptr ReportsPdfExport::abandon()
{
    const std::exception_ptr input = waitForInput();
    if (const std::unique_ptr<Results> results = std::move(results_)) {
        try {
            results->close(true);
        } catch (...) {
        }
    }
    return input;
}

} // namespace zet::reports
