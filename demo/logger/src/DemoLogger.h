#pragma once

#include "zet/db/Table.h"

#include <QDateTime>
#include <QString>

#include <map>

namespace zet::demologger {

// One sampling logger over the four tables of the alias "QUB Common". Each
// sample() re-reads the setup row, starts a trial on NewTrial, adds every
// signal's Value (with a small wobble) times the interval to its sum and
// writes all sums as they stand, together (all of them or none). It writes NewTrial and AccTrial only.
class DemoLogger {
public:
    explicit DemoLogger(int intervalMs);
    // Opens the tables; throws db::DbError / zet::Error when one fails.
    void open();
    // One sampling step. Returns a report line when a trial ended in it.
    QString sample();
    bool trialRunning() const { return running_; }

private:
    void startTrial();
    void writeSums();
    QString finish(const QString& why);

    int intervalMs_;
    db::Table setup_;
    db::Table general_;
    db::Table data_;
    db::Table config_;
    bool running_ = false;
    double elapsed_ = 0.0; // seconds of the running trial
    int reports_ = 0;
    std::map<QString, double> sums_;
    unsigned wobble_ = 1;
};

} // namespace zet::demologger
