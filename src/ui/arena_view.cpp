/*
 * Shows the arena picture that a battle draws and lets the mouse move robots in it. The battle's
 * notifications change the painter's picture or go on to optional callbacks, and the end of a
 * chronon asks for a screen paint, which a timer limits to one a frame. Painting scales the
 * finished picture up, and the mouse code undoes that offset and scale to find the robot. A drag
 * is state kept between press and release. The scroller then fits the view to its window and
 * screen.
 */
#include "ui/arena_view.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "arena/the_fallen.h"

namespace brakmor::ui {

namespace {

constexpr int kArenaSize = record::kArenaPictureSide;
constexpr int kFrameMilliseconds = 4;  // faster than any screen, slower than Fast mode

}  // namespace

ArenaView::ArenaView(app::ArenaModel& model, app::SoundPort& sound, const app::StandardSounds& standard,
                     QWidget* parent)
    : QWidget(parent),
      app::AttendedBattle(model, sound, standard),
      painter_(model.folder()) {
  setFixedSize(kArenaSize + 2, kArenaSize + 2);
  setAccessibleName("Arena");
  setFocusPolicy(Qt::NoFocus);
  frame_.setSingleShot(true);
  frame_.setTimerType(Qt::PreciseTimer);
  frame_.setInterval(kFrameMilliseconds);
  // A timeout with nothing due lets the timer rest, so the next chronon paints at once. Otherwise
  // it paints and starts another interval.
  connect(&frame_, &QTimer::timeout, this, [this] {
    if (!frameDue_) return;
    frameDue_ = false;
    update();
    frame_.start();
  });
}

QImage ArenaView::robotIcon(int robot) const { return painter_.robotIcon(robot); }

// Null leaves the painter's present icons in place; the model's come in at the next battleStarted.
void ArenaView::useIcons(const std::vector<record::BattleResources>* icons) {
  ownIcons_ = icons != nullptr;
  if (icons) painter_.setIcons(*icons);
}

void ArenaView::battleStarted(const vm::BattleState& battle) {
  app::AttendedBattle::battleStarted(battle);
  if (!ownIcons_) painter_.setIcons(model_.battleResources());
  painter_.battleStarted(battle);
  update();
}

// With chronons ending at 0, 1 and 2 ms, the first asks for a paint and the others only mark one
// due; the timeout near 4 ms then shows the latest picture once.
void ArenaView::chrononEnded(const vm::BattleState&) {
  if (frame_.isActive()) {
    frameDue_ = true;
    return;
  }
  update();
  frame_.start();
}

void ArenaView::arenaCleared() { painter_.arenaCleared(); }

void ArenaView::robotDrawn(int robot, const vm::RobotState& r) { painter_.drawRobot(robot, r); }

void ArenaView::iconShown(int robot, int icon) { painter_.iconShown(robot, icon); }

vm::DebugChoice ArenaView::debuggerStopped(const vm::DebugStop& stop) {
  // update() would only queue the paint, so the callback could begin its wait with an old picture
  // on screen.
  repaint();  // the arena as the stop redrew it, before the wait
  return onDebugStop ? onDebugStop(stop) : vm::DebugChoice::StopDebugging;
}

void ArenaView::energyShown(int robot, std::int32_t energy) {
  // Calling an empty std::function throws, so a view without listeners needs this test, as do the
  // other callbacks.
  if (onEnergy) onEnergy(robot, energy);
}

void ArenaView::damageShown(int robot, std::int32_t damage) {
  if (onDamage) onDamage(robot, damage);
}

void ArenaView::chrononShown(std::int32_t chronon) {
  if (onChronon) onChronon(chronon);
}

void ArenaView::robotTakenOut(int robot, vm::Removal removal, std::int32_t chronon) {
  if (onTakenOut) onTakenOut(robot, arena::removalLabel(removal, chronon));
  painter_.robotTakenOut(robot, removal, chronon);
}

void ArenaView::fragmentsMoved(int robot, int step) { painter_.fragmentsMoved(robot, step); }

void ArenaView::fragmentsHidden(int robot) { painter_.fragmentsHidden(robot); }

// Asks for its own paint, unlike fragmentsHidden, because no chronon may follow.
void ArenaView::hideFragments() {
  painter_.hideFragments();
  update();
}

void ArenaView::projectileDrawn(const vm::Projectile& q, std::int32_t chronon) { painter_.projectileDrawn(q, chronon); }

void ArenaView::strikeShown(float x, float y, vm::StrikeMark mark) { painter_.strikeShown(x, y, mark); }

void ArenaView::laserShown(int owner, const vm::Projectile& q) { painter_.laserShown(owner, q); }

void ArenaView::setZoom(int zoom) {
  zoom_ = app::usableZoom(zoom);
  setFixedSize(kArenaSize * zoom_ + 2, kArenaSize * zoom_ + 2);
  update();
}

QRect ArenaView::arenaRect() const { return QRect(1, 1, kArenaSize * zoom_, kArenaSize * zoom_); }

QPointF ArenaView::toArena(QPointF widgetPoint) const {
  // Every pixel of a unit's square maps within half a unit of that unit, so a robot dropped
  // there lands on it.
  const double toCentre = (zoom_ - 1) / 2.0;
  // At zoom 3, the pixels of unit 10 lie 30 to 32 from the arena's corner; less 1 and divided by 3
  // they give 9.67 to 10.33.
  return (widgetPoint - QPointF(arenaRect().topLeft()) - QPointF(toCentre, toCentre)) / zoom_;
}

void ArenaView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond its rectangle's width and height, hence the -1 to
  // keep it inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // Each unit a square of whole pixels, also on a screen of two pixels per point: scaled
  // without smoothing, the picture and the fragments stay sharp and in their places.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Moved before scaling, so the frame's offset stays one pixel at any zoom.
  p.translate(arenaRect().topLeft());
  p.scale(zoom_, zoom_);
  p.drawImage(QPoint(0, 0), painter_.image());
  painter_.drawFragments(p, QPoint(0, 0));
}

void ArenaView::mousePressEvent(QMouseEvent* e) {
  vm::BattleState* battle = model_.battleState();
  if (!battle) return;
  const QPointF at = toArena(e->position());
  dragged_ = app::robotAt(*battle, at.x(), at.y());
  draggedBlanked_ = false;
  if (dragged_ == app::kNoRobot) return;
  setCursor(Qt::ClosedHandCursor);
  const app::DragShows shows = app::dragShows(model_.debugRobot(), model_.battleRunning(), model_.paused());
  if (shows.blankOnPress) {
    const vm::RobotState& r = battle->robot(dragged_);
    painter_.blankSquare(r.posX, r.posY);
    // Remembered so that the release doesn't blank the square a second time.
    draggedBlanked_ = true;
    update();
  }
  if (shows.openDebugger && onDragWhileDebugging) onDragWhileDebugging();
}

void ArenaView::mouseReleaseEvent(QMouseEvent* e) {
  vm::BattleState* battle = model_.battleState();
  if (!battle || dragged_ == app::kNoRobot) return;
  const QPointF at = toArena(e->position());
  const app::DragShows shows = app::dragShows(model_.debugRobot(), model_.battleRunning(), model_.paused());
  const vm::RobotState& r = battle->robot(dragged_);
  // Must come before dropRobot, while r still holds the old position; the drawing and the callback
  // below need the new one.
  if (shows.redrawOnRelease && !draggedBlanked_) painter_.blankSquare(r.posX, r.posY);
  app::dropRobot(*battle, dragged_, at.x(), at.y());
  if (shows.redrawOnRelease) painter_.drawRobot(dragged_, r);
  // Between battles nothing redraws the arena: show the robots where they are now.
  if (!model_.battleRunning()) {
    painter_.arenaCleared();
    for (int k = 1; k <= battle->robotCount; ++k)
      if (battle->robot(k).status == vm::kRunning) painter_.drawRobot(k, battle->robot(k));
  }
  if (shows.openDebugger && onDroppedWhileDebugging) onDroppedWhileDebugging(dragged_, r.posX, r.posY);
  dragged_ = app::kNoRobot;
  draggedBlanked_ = false;
  unsetCursor();
  update();
}

ArenaScroller::ArenaScroller(ArenaView* view, QWidget* parent) : QScrollArea(parent), view_(view) {
  setObjectName("ArenaScroller");
  setFrameShape(QFrame::NoFrame);
  setWidget(view);
  // The Battle button keeps the keys.
  setFocusPolicy(Qt::NoFocus);
  setZoom(view->zoom());
}

void ArenaScroller::setZoom(int zoom) {
  QWidget* w = window();
  // The layouts take a new size now rather than at the next turn of the event loop.
  const auto settle = [w] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = w->layout()) layout->activate();
  };
  settle();
  // Measured before the zoom changes, while the hint and the minimum size still belong to the same
  // layout.
  const QSize rest = w->minimumSizeHint() - minimumSize();  // the window without the arena
  view_->setZoom(zoom);
  const QSize whole = view_->size();
  // What the rest of the window leaves of the screen is the arena's; beyond it, it scrolls.
  QSize room = w->screen() ? w->screen()->availableGeometry().size() : QSize();
  if (const QWindow* handle = w->windowHandle()) {
    const QMargins frame = handle->frameMargins();
    room -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  }
  // Without an enclosing window or a known screen there is nothing to fit, so the arena may take
  // its whole size.
  if (w == this || !room.isValid()) room = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize smallest = whole.boundedTo(QSize(kArenaSize + 2, kArenaSize + 2));
  // With 1000 pixels of room, 398 taken by the rest and a whole of 902, the minimum is 602 and the
  // remainder scrolls. The floor comes last, since room - rest can be tiny or negative.
  setMinimumSize(whole.boundedTo(room - rest).expandedTo(smallest));
  setMaximumSize(whole);
  if (w == this) return;
  // The size hints below must already count the new minimum.
  settle();
  if (w->isMaximized() || w->isFullScreen()) return;
  // The minimum is applied last, so it wins over the screen's room when both can't be met.
  w->resize(w->sizeHint().boundedTo(room).expandedTo(w->minimumSizeHint()));
}

}  // namespace brakmor::ui
