// Keeps child widgets at their designed distance from the parent's edges they
// are anchored to, so the form grows like it was drawn: a child anchored left
// and right widens with its parent, one anchored only right moves with it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

class ControlAnchors : public QObject {
 public:
  enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

  // designSize: the parent's size that the children's designed places refer to.
  ControlAnchors(QWidget* parent, QSize designSize);

  // The child's current geometry is taken as its designed place.
  void Anchor(QWidget* child, int edges);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> child;
    QRect design;
    int edges;
  };
  void Apply();

  QWidget* parent_;
  QSize design_;
  std::vector<Entry> entries_;
};
