#include "DemoLogger.h"

#include "zet/db/DbError.h"
#include "zet/db/RowChangedRetry.h"

#include <cmath>

namespace zet::demologger {

namespace {

const QString Alias = QStringLiteral("QUB Common");
const QString TimeTrial = QStringLiteral("Time Trial");

void place(db::Table& table, const QString& file)
{
    table.setDatabaseName(Alias);
    table.setTableName(file);
}

} // namespace

DemoLogger::DemoLogger(int intervalMs) : intervalMs_(intervalMs)
{
    place(setup_, QStringLiteral("QUBConfigTab_TrialReportSetup.DB"));
    place(general_, QStringLiteral("QUBConfigTab_TrialReportGeneral.DB"));
    place(data_, QStringLiteral("QUBDataTab_Var.DB"));
    place(config_, QStringLiteral("QUBConfigTab_Var.DB"));
}

void DemoLogger::open()
{
    for (db::Table* t : {&setup_, &general_, &data_, &config_})
        t->open();
}

void DemoLogger::startTrial()
{
    general_.refresh();
    general_.first();
    if (general_.fieldByName(QStringLiteral("FirstLogInTrial")).asBoolean())
        ++reports_;
    running_ = true;
    elapsed_ = 0.0;
    sums_.clear();
    writeSums();
}

void DemoLogger::writeSums()
{
    // One sample's sums reach the disk together, the time sum with them: a
    // reader, or a logger killed while it writes, never leaves sums of two
    // different samples. A row the analyser changed after the refresh (it
    // clears the sums as a trial starts) refuses the whole write, which is
    // then made again on what the analyser left.
    data_.refresh();
    db::RetryWhenRowChanged(
        data_, [this] { data_.refresh(); },
        [this] {
            data_.postTogether([this] {
                for (data_.first(); !data_.eof(); data_.next()) {
                    const QString name = data_.fieldByName(QStringLiteral("VarName")).asString();
                    const auto it = sums_.find(name);
                    data_.edit();
                    data_.fieldByName(QStringLiteral("AccTrial")).setAsFloat(it == sums_.end() ? 0.0 : it->second);
                    data_.post();
                }
            });
        });
}

QString DemoLogger::finish(const QString& why)
{
    writeSums();
    running_ = false;
    return QStringLiteral("Trial report %1 ended (%2) after %3 s, %4 signals logged.")
        .arg(reports_)
        .arg(why)
        .arg(elapsed_, 0, 'f', 1)
        .arg(int(sums_.size()) - 1);
}

QString DemoLogger::sample()
{
    setup_.refresh();
    setup_.first();
    if (setup_.isEmpty())
        return {};
    if (setup_.fieldByName(QStringLiteral("NewTrial")).asBoolean()) {
        try {
            setup_.edit();
            setup_.fieldByName(QStringLiteral("NewTrial")).setAsBoolean(false);
            setup_.post();
        } catch (const db::RowChangedError&) {
            // The analyser wrote the request meanwhile: read again at the next sample.
            setup_.cancel();
            return {};
        }
        setup_.flushBuffers();
        startTrial();
        return {};
    }
    if (!running_)
        return {};

    const int stop = setup_.fieldByName(QStringLiteral("ManualStopTrial")).asInteger();
    general_.refresh();
    general_.first();
    if (stop == 1 || stop == 2)
        return finish(stop == 1 ? QStringLiteral("stopped, kept") : QStringLiteral("stopped, discarded"));

    const double dt = intervalMs_ / 1000.0;
    data_.refresh();
    for (data_.first(); !data_.eof(); data_.next()) {
        const QString name = data_.fieldByName(QStringLiteral("VarName")).asString();
        if (name == TimeTrial)
            continue;
        wobble_ = wobble_ * 1103515245u + 12345u;
        const double factor = 1.0 + (double((wobble_ >> 16) % 201) - 100.0) / 10000.0; // within 1 %
        sums_[name] += data_.fieldByName(QStringLiteral("Value")).asFloat() * factor * dt;
    }
    sums_[TimeTrial] += dt;
    elapsed_ += dt;
    writeSums();

    const int duration = general_.fieldByName(QStringLiteral("Duration")).asInteger();
    if (elapsed_ + 1e-9 >= duration)
        return finish(QStringLiteral("duration reached"));
    return {};
}

} // namespace zet::demologger
