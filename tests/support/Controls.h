#pragma once
// A window's control found by its name, as a person finds it by its label: the controls are
// the window's own, so tests reach them by objectName only.
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>
#include <string>

namespace fk::test {

namespace detail {
// Every object of that name below root, not looking into other windows (a dialog parented to
// this one has controls of the same names).
inline void CollectNamed(const QObject& object, const QString& name, QObjectList& found) {
  for (QObject* c : object.children()) {
    const auto* w = qobject_cast<const QWidget*>(c);
    if (w != nullptr && w->isWindow()) continue;
    if (c->objectName() == name) found << c;
    CollectNamed(*c, name, found);
  }
}

[[noreturn]] inline void Missing(const QObject& root, const std::string& what) {
  const std::string text = "control " + what + " in " + root.metaObject()->className() + " \"" +
                           root.objectName().toStdString() + "\"";
  ADD_FAILURE() << text;
  throw std::runtime_error(text);
}
}  // namespace detail

// The one control named name in root's window, of type T; fails the test (and ends it) when
// there is none, more than one, or one of another type.
template <class T>
T* child(const QObject& root, const char* name) {
  QObjectList found;
  detail::CollectNamed(root, QString::fromLatin1(name), found);
  if (found.isEmpty()) detail::Missing(root, std::string("\"") + name + "\" not found");
  if (found.size() > 1) detail::Missing(root, std::string("\"") + name + "\" is not unique");
  T* typed = qobject_cast<T*>(found.front());
  if (typed == nullptr)
    detail::Missing(root, std::string("\"") + name + "\" is a " +
                              found.front()->metaObject()->className() + ", not a " +
                              T::staticMetaObject.className());
  return typed;
}

template <class T>
T* child(const QObject* root, const char* name) {
  if (root == nullptr) throw std::runtime_error(std::string("no window to look for ") + name);
  return child<T>(*root, name);
}

}  // namespace fk::test
