/*
 * Builds one slot's panel and keeps it in step with two sources. Between battles show() copies the
 * slot's name, team, figures and picture from the model; while a battle runs it stops after the
 * name, and the figures come through showBattleEnergy(), showDamage() and showRemoval().
 * setBackground() stores the colour behind the panel, and show() reads it again when it colours
 * the team label, so that label follows a new background at the next full show().
 */
#include "ui/slot_panel.h"

#include <QGridLayout>

namespace brakmor::ui {

// The labels start without a parent and are adopted by the grid layout installed further down. The
// debug marker is the exception: it is a child of the picture, so picture_ must stay declared
// before debugMarker_ in the class, because members are initialised in declaration order.
SlotPanel::SlotPanel(int slot, QWidget* parent)
    : QFrame(parent),
      slot_(slot),
      picture_(new ClickableLabel),
      name_(new ClickableLabel),
      load_(new ClickableLabel("Load")),
      team_(new QLabel),
      energyCaption_(new QLabel("Energy:")),
      energy_(new QLabel),
      damageCaption_(new QLabel("Damage:")),
      damage_(new QLabel),
      pointsCaption_(new QLabel("Points:")),
      points_(new QLabel),
      removal_(new QLabel),
      debugMarker_(new QLabel("BUG", picture_)) {
  setFrameShape(QFrame::StyledPanel);
  // The slot number ends each object name: slot 2 gets "R2Icon", "Robot2" and "ER2".
  const QString n = QString::number(slot);
  picture_->setObjectName("R" + n + "Icon");
  picture_->setFixedSize(34, 34);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setAccessibleName("Robot " + n + " picture");
  // Slot 1's and slot 2's pictures take part in the Tab order, as they always have.
  if (slot <= 2) picture_->setFocusPolicy(Qt::TabFocus);
  name_->setObjectName("Robot" + n);
  name_->setMinimumWidth(150);
  // Without this the label would not paint the Window colour that show() sets to mark the
  // selection.
  name_->setAutoFillBackground(true);
  name_->setMargin(2);
  load_->setObjectName("Load" + n);
  load_->setAccessibleName("Load robot into slot " + n);
  load_->setCursor(Qt::PointingHandCursor);
  load_->setStyleSheet("color: #0000C0; text-decoration: underline;");
  team_->setObjectName("TeamLabel" + n);
  energy_->setObjectName("ER" + n);
  damage_->setObjectName("DR" + n);
  points_->setObjectName("PR" + n);
  removal_->setObjectName("RobotDead" + n);
  QFont bold = removal_->font();
  bold.setBold(true);
  removal_->setFont(bold);
  for (QLabel* caption : {energyCaption_, damageCaption_, pointsCaption_}) caption->setBuddy(nullptr);
  // Room for the widest text each label shows, so that no panel widens when a team label,
  // a removal label or a large number appears.
  const QFontMetrics plain(font()), heavy(bold);
  // Measured in bold because show() gives the team label a bold style sheet and the removal label
  // was just set bold; the plain metrics would come out too narrow.
  team_->setMinimumWidth(heavy.horizontalAdvance("Team 3") + 4);
  removal_->setMinimumWidth(heavy.horizontalAdvance("Overloaded - Time: 00000"));
  for (QLabel* value : {energy_, damage_, points_}) value->setMinimumWidth(plain.horizontalAdvance("-000000"));
  // The debugged robot's marker: a tag on the corner of its picture.
  debugMarker_->setObjectName("Image" + n);
  debugMarker_->setToolTip("This robot is being debugged");
  debugMarker_->setStyleSheet("background: #C00000; color: white; font-size: 7pt; font-weight: bold; padding: 0 1px;");
  // The marker is in no layout, so it must take its size from its own text, after the style sheet
  // has set font and padding.
  debugMarker_->adjustSize();
  debugMarker_->hide();
  energy_->setAccessibleName("Robot " + n + " energy");
  damage_->setAccessibleName("Robot " + n + " damage");
  points_->setAccessibleName("Robot " + n + " points");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 3, 4, 3);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  // The picture spans all three rows, the name columns 1 to 4, and the removal label columns 3 to
  // 5 of the last row.
  grid->addWidget(picture_, 0, 0, 3, 1);
  grid->addWidget(name_, 0, 1, 1, 4);
  grid->addWidget(load_, 0, 5);
  grid->addWidget(energyCaption_, 1, 1);
  grid->addWidget(energy_, 1, 2);
  grid->addWidget(damageCaption_, 1, 3);
  grid->addWidget(damage_, 1, 4);
  grid->addWidget(team_, 1, 5);
  grid->addWidget(pointsCaption_, 2, 1);
  grid->addWidget(points_, 2, 2);
  grid->addWidget(removal_, 2, 3, 1, 3);
  // Spare width goes to the damage value's column, so the captions and the energy value stay
  // together on the left.
  grid->setColumnStretch(4, 1);
}

void SlotPanel::show(const app::RobotSlots& slots, const QImage& picture, bool battleRunning) {
  const app::RobotSlot& s = slots.slot(slot_);
  name_->setText(QString::fromStdString(slots.nameLabel(slot_)));
  // The selection is otherwise shown by colour alone, so the accessible name says it in words.
  name_->setAccessibleName("Robot " + QString::number(slot_) + ": " + name_->text() +
                           (slots.nameLabelHighlighted(slot_) ? ", selected" : ""));
  QPalette palette = name_->palette();
  const bool selected = slots.nameLabelHighlighted(slot_);
  palette.setColor(QPalette::Window, selected ? Qt::black : Qt::white);
  palette.setColor(QPalette::WindowText, selected ? Qt::white : Qt::black);
  name_->setPalette(palette);
  // Past this point the model's figures would overwrite those the battle has put in the displays.
  if (battleRunning) return;
  load_->setVisible(slots.loadLabelVisible(slot_));

  // A negative red means setBackground() has not been called yet, so the team colour is taken
  // without regard to a background.
  const app::TeamLabel team = background_.r < 0 ? app::teamLabel(s.team) : app::teamLabel(s.team, background_);
  team_->setText(QString::fromStdString(team.text));
  team_->setStyleSheet(QString("color: rgb(%1,%2,%3); font-weight: bold;").arg(team.colour.r).arg(team.colour.g).arg(team.colour.b));

  const app::SlotDisplays shown = slots.displays(slot_);
  for (QWidget* w : std::initializer_list<QWidget*>{energyCaption_, damageCaption_, pointsCaption_})
    w->setVisible(shown.captions);
  energy_->setVisible(shown.energy);
  damage_->setVisible(shown.damage);
  points_->setVisible(shown.points);
  energy_->setText(QString::number(s.energyShown));
  damage_->setText(QString::number(s.damageShown));
  points_->setText(QString::number(s.pointsShown));
  // An empty slot or a null image gets an empty pixmap, which clears the picture of the robot
  // shown before.
  picture_->setPixmap(s.occupied && !picture.isNull() ? QPixmap::fromImage(picture) : QPixmap());
  // An occupied slot keeps the removal label of its last battle, even when this method runs again.
  if (!s.occupied) removal_->clear();
}

void SlotPanel::setBackground(app::Rgb background) {
  if (background == background_) return;
  background_ = background;
  const app::Rgb text = app::textColourOn(background);
  // Set on the panel so that captions and values inherit it; the name label sets its own text
  // colour, and the Load and team labels have style sheets.
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(text.r, text.g, text.b));
  setPalette(p);
  // The Load link keeps its blue where that reads, as links do.
  const app::Rgb link = app::readableOn({0, 0, 192}, background);
  // This replaces the whole style sheet, so the underline has to be given again.
  load_->setStyleSheet(
      QString("color: rgb(%1,%2,%3); text-decoration: underline;").arg(link.r).arg(link.g).arg(link.b));
}

// These write to the labels only, not to the model: the next show() outside a battle puts the
// slot's own figures back.
void SlotPanel::showBattleEnergy(std::int32_t energy) { energy_->setText(QString::number(energy)); }
void SlotPanel::showDamage(std::int32_t damage) { damage_->setText(QString::number(damage)); }
void SlotPanel::showRemoval(const QString& label) { removal_->setText(label); }

}  // namespace brakmor::ui
