#include "control_anchors.h"

#include <QEvent>

ControlAnchors::ControlAnchors(QWidget* parent, QSize designSize)
    : QObject(parent), parent_(parent), design_(designSize) {
  parent->installEventFilter(this);
}

void ControlAnchors::Anchor(QWidget* child, int edges) {
  entries_.push_back({child, child->geometry(), edges});
  Apply();
}

bool ControlAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent_ && event->type() == QEvent::Resize) Apply();
  return false;
}

namespace {
// One axis: where the child starts and how long it is for the parent's growth.
void Place(int grow, bool nearEdge, bool farEdge, int& start, int& length) {
  if (nearEdge && farEdge) {
    length = qMax(0, length + grow);
  } else if (farEdge) {
    start += grow;
  } else if (!nearEdge) {
    start += grow / 2;  // anchored to neither: keeps its place relative to the centre
  }
}
}  // namespace

void ControlAnchors::Apply() {
  const QSize now = parent_->size();
  for (const Entry& entry : entries_) {
    if (!entry.child) continue;
    int x = entry.design.x(), w = entry.design.width();
    int y = entry.design.y(), h = entry.design.height();
    Place(now.width() - design_.width(), entry.edges & kLeft, entry.edges & kRight, x, w);
    Place(now.height() - design_.height(), entry.edges & kTop, entry.edges & kBottom, y, h);
    entry.child->setGeometry(x, y, w, h);
  }
}
