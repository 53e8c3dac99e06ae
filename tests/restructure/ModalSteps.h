#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zet::test {

// Runs `step` on the next modal dialog once it is shown.
inline void whenModal(std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

} // namespace zet::test
