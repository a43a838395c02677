// Reaching the controls of a window in tests by their object names, as a
// user reaches them by their captions: find, click, trigger, let a timer fire.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

// A control found by its object name; fails the test (and returns null) when
// there is none.
template <class T> T* Control(const QObject& top, const QString& name) {
  T* c = top.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
  return c;
}

inline void Trigger(const QObject& top, const QString& action) {
  if (auto* a = Control<QAction>(top, action)) a->trigger();
}

inline void Click(const QObject& top, const QString& button) {
  if (auto* b = Control<QAbstractButton>(top, button)) b->click();
}

// The timer's tick, now.
inline void Fire(const QObject& top, const QString& timer) {
  if (auto* t = Control<QTimer>(top, timer)) QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
}
