#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Answers the next modal dialog of type T as a user would: once a window under test runs a
// launcher that shows T with exec(), `act` gets the dialog (press its buttons there). A
// dialog that never comes fails the test after a few seconds, and whatever modal dialog is
// then open is rejected so that the test goes on.
template <typename T> void whenModal(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(*dialog);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "No " << T::staticMetaObject.className() << " was shown";
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    timer->start();
}

} // namespace testsupport
