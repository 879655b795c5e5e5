/*
 * Shows the robot's icons with their frames, captions and turret choice, and passes the player's
 * input to the factory model. Most handlers change the model first and then call refresh, which
 * redraws the widgets and the cursor from it. Handlers that may have changed an icon go through
 * iconsChanged instead, which also tells the listener outside. The widget arrays are indexed by
 * icon number, so the constructor must fill them before the first refresh.
 */
#include "ui/icon_factory_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>

#include "record/icon_picture.h"
#include "ui/clickable_label.h"

namespace brakmor::ui {

namespace {

constexpr int kShownScale = 2;  // icons are drawn twice their size, pixel for pixel
// The options, their captions and the radio buttons are matched by index, so the order must stay
// the same in all three.
constexpr std::array<app::TurretOption, 3> kTurretOptions = {app::TurretOption::Line, app::TurretOption::Dot,
                                                             app::TurretOption::None};
constexpr std::array<const char*, 3> kTurretCaptions = {"Line", "Dot", "None"};

}  // namespace

// The picture port is declared before the factory in the class, so it already exists when the
// factory is constructed with it.
IconFactoryWindow::IconFactoryWindow(app::ArenaModel& model, QWidget* parent)
    : WorkshopDialog(app::EditingWindow::IconFactory, parent),
      factory_(model.prompter(), model.slots(), pictures_) {
  setWindowTitle("Icon Factory");
  setObjectName("ChooseIcon");
  setAcceptDrops(true);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  for (int i = 0; i < robotfile::kSlotCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    auto* frame = new QFrame;
    // The style sheet set in refresh selects the frame by this name.
    frame->setObjectName(QString("Shape%1").arg(i));
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(3, 3, 3, 3);
    auto* icon = new ClickableLabel;
    icon->setObjectName(QString("Icon%1").arg(i));
    icon->setAccessibleName(QString("Icon %1").arg(i));
    icon->setFixedSize(record::kIconSide * kShownScale, record::kIconSide * kShownScale);
    icon->onClick = [this, i] {
      factory_.iconClicked(i);
      iconsChanged();
    };
    inFrame->addWidget(icon);
    auto* caption = new ClickableLabel;
    caption->setAlignment(Qt::AlignHCenter);
    // Only captions that can be switched get a handler and the hand cursor; the others are plain
    // text.
    if (app::IconFactory::captionSwitches(i)) {
      caption->setCursor(Qt::PointingHandCursor);
      caption->setToolTip("Click to turn this automatic icon on or off");
      caption->onClick = [this, i] {
        factory_.captionClicked(i);
        refresh();
      };
    }
    // Five icons to a line, each line taking two grid rows: icon 7 has its frame in row 2, column
    // 2, and its caption in row 3 below it.
    const int row = (i / 5) * 2;
    grid->addWidget(frame, row, i % 5, Qt::AlignHCenter);
    grid->addWidget(caption, row + 1, i % 5, Qt::AlignHCenter);
    icons_[at] = icon;
    captions_[at] = caption;
    frames_[at] = frame;
  }

  auto* turretBox = new QGroupBox("Turret");
  auto* turretRow = new QHBoxLayout(turretBox);
  for (std::size_t t = 0; t < kTurretOptions.size(); ++t) {
    auto* option = new QRadioButton(kTurretCaptions[t]);
    const app::TurretOption shape = kTurretOptions[t];
    // No refresh is needed here, as the clicked button already shows the choice.
    connect(option, &QRadioButton::clicked, this, [this, shape] { factory_.chooseTurret(shape); });
    turretRow->addWidget(option);
    turret_[t] = option;
  }
  auto* help = new QVBoxLayout;
  help->setSpacing(1);
  for (const char* line : app::kIconFactoryHelp) {
    auto* text = new QLabel(line);
    text->setWordWrap(true);
    help->addWidget(text);
  }
  auto* lower = new QHBoxLayout;
  lower->addLayout(help, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(turretBox);
  right->addStretch();
  right->addLayout(buttonRow());
  lower->addLayout(right);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(lower);
  if (opened()) refresh();
}

void IconFactoryWindow::refresh() {
  for (int i = 0; i < robotfile::kSlotCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const auto& bytes = factory_.icon(i);
    // A slot without bytes gives a null picture, which clears the label below.
    const QImage picture = bytes ? record::iconPicture(*bytes) : QImage();
    icons_[at]->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture.scaled(
                                                             icons_[at]->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    const app::Rgb c = factory_.frame(i);
    // The selector names this one frame; a bare border rule would also be inherited by the icon
    // label inside it.
    frames_[at]->setStyleSheet(QString("#Shape%1 { border: 3px solid rgb(%2, %3, %4); background: white; }")
                                   .arg(i)
                                   .arg(c.r)
                                   .arg(c.g)
                                   .arg(c.b));
    captions_[at]->setText(QString::fromStdString(factory_.caption(i)));
  }
  // Qt does not let the checked button of an exclusive group be unchecked directly. Going from
  // Line to None, the false for Line is ignored and the true for None then releases it.
  for (std::size_t t = 0; t < kTurretOptions.size(); ++t) turret_[t]->setChecked(factory_.turret() == kTurretOptions[t]);
  // Delete mode wins over paste mode when the cursor is chosen.
  if (factory_.deleteMode())
    setCursor(Qt::ForbiddenCursor);
  else if (factory_.pasteMode())
    setCursor(Qt::CrossCursor);
  else
    unsetCursor();
}

// The window is redrawn before the listener is told; the callback may be unset.
void IconFactoryWindow::iconsChanged() {
  refresh();
  if (slotPictureChanged) slotPictureChanged();
}

// Delete mode lasts while D is held, so the repeats of a held key are swallowed without calling
// the model again. Ctrl+D is not taken as the delete key. Keys not handled here go to the base
// class and skip the refresh at the end.
void IconFactoryWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_D && !(e->modifiers() & Qt::ControlModifier)) {
    if (!e->isAutoRepeat()) factory_.deleteKey(true);
  } else if (e->matches(QKeySequence::Paste)) {
    factory_.pasteKey();
  } else if (e->matches(QKeySequence::Copy)) {
    factory_.copy();
  } else if (e->matches(QKeySequence::Cut)) {
    factory_.cut();
    iconsChanged();
  } else if (e->key() == Qt::Key_Escape) {
    factory_.escape();  // Esc leaves the modes; it does not close the window
  } else {
    WorkshopDialog::keyPressEvent(e);
    return;
  }
  refresh();
}

// Qt also sends releases for the repeats of a held key; ignoring them keeps delete mode on until D
// is really let go. Ctrl is not tested here, so the mode ends even if Ctrl was pressed in the
// meantime.
void IconFactoryWindow::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_D && !e->isAutoRepeat()) {
    factory_.deleteKey(false);
    refresh();
    return;
  }
  WorkshopDialog::keyReleaseEvent(e);
}

// Gets the presses that no child widget accepted, which count as clicks on the background.
void IconFactoryWindow::mousePressEvent(QMouseEvent* e) {
  factory_.backgroundClicked();
  refresh();
  WorkshopDialog::mousePressEvent(e);
}

// Only a drag whose first URL is a local file is accepted; dropEvent relies on this when it reads
// that URL.
void IconFactoryWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls() && e->mimeData()->urls().front().isLocalFile()) e->acceptProposedAction();
}

void IconFactoryWindow::dropEvent(QDropEvent* e) {
  // A picture file dropped on an icon becomes that icon, as a pasted picture would.
  for (int i = 0; i < robotfile::kSlotCount; ++i) {
    QWidget* frame = frames_[static_cast<std::size_t>(i)];
    // The drop position is relative to the window and is mapped into the frame's own coordinates.
    // A drop outside all the frames changes nothing.
    if (!frame->rect().contains(frame->mapFrom(this, e->position().toPoint()))) continue;
    e->acceptProposedAction();
    factory_.dropFile(i, e->mimeData()->urls().front().toLocalFile().toStdString());
    iconsChanged();
    return;
  }
}

}  // namespace brakmor::ui
