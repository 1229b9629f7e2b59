/*
 * Gives the program's widgets their colours, borders, accessibility roles and twips geometry. The
 * colour helpers write palette roles on each control: Base and Text for line edits and item views,
 * Window and WindowText for anything else. readableOn swaps a text colour for black or white when
 * it falls below 3:1 contrast on its back. The control classes mostly stop mouse events from
 * reaching the parent, and some paint flat borders or faces over or in place of the style's
 * drawing. The twips functions convert through toPixels and toTwips; for a Shape they work on its
 * outline rather than its padded widget geometry.
 */
#include "platform/controls.h"

#include "platform/twips.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

void setColors(QWidget *control, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles)
{
    // The palette is changed as a copy and set back once, so only the listed roles are marked as
    // the control's own and the rest keep resolving from the parent.
    QPalette p = control->palette();
    for (const auto &[role, color] : roles)
        p.setColor(role, color);
    control->setPalette(p);
}

static bool isField(const QWidget *control)
{
    // Line edits and item views paint their field with Base and Text, not with Window and
    // WindowText.
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QAbstractItemView *>(control);
}

void setBackColor(QWidget *control, const QColor &color)
{
    if (isField(control)) {
        setColors(control, {{QPalette::Base, color}});
        return;
    }
    setColors(control, {{QPalette::Window, color}});
    // A plain widget does not paint its Window role behind itself unless auto-fill is on, so the
    // colour would not show without these two lines.
    control->setBackgroundRole(QPalette::Window);
    control->setAutoFillBackground(true);
}

void setForeColor(QWidget *control, const QColor &color)
{
    setColors(control, {{isField(control) ? QPalette::Text : QPalette::WindowText, color}});
}

void setFlatBorder(QFrame *control)
{
    control->setFrameShape(QFrame::Box);
    control->setFrameShadow(QFrame::Plain);
    control->setLineWidth(1);
}

QColor readableOn(const QColor &back, const QColor &text)
{
    auto luminance = [](const QColor &c) {
        // WCAG relative luminance: each sRGB channel is linearised, then weighted. White gives 1
        // and black 0, so black on white has contrast (1 + 0.05) / (0 + 0.05) = 21.
        auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.redF()) + 0.7152f * linear(c.greenF()) + 0.0722f * linear(c.blueF());
    };
    auto contrast = [&](const QColor &c) {
        const auto [dark, light] = std::minmax({luminance(back), luminance(c)}); // by value, not of temporaries
        return (light + 0.05f) / (dark + 0.05f);
    };
    // Example: black text on Navy. Navy's luminance is about 0.0722 × 0.216 ≈ 0.016, so black
    // gives 0.066 / 0.05 ≈ 1.3, below 3. White gives 1.05 / 0.066 ≈ 16, so white is returned.
    if (contrast(text) >= 3) return text;
    // On a tie, black wins.
    return contrast(Qt::black) >= contrast(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {

const char AccessibleRole[] = "accessibleRole";

QAccessibleInterface *withOwnRole(const QString &, QObject *object)
{
    // Only widgets that carry the property get an interface here. Returning null leaves the object
    // to Qt's other factories and its default interface.
    const QVariant role = object->isWidgetType() ? object->property(AccessibleRole) : QVariant();
    // The isWidgetType check above is what makes the cast to QWidget valid.
    return role.isValid() ? new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt())) : nullptr;
}

} // namespace

void setAccessibleRole(QWidget *control, QAccessible::Role role)
{
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // call only. The comma expression gives the static a bool to hold.
    static const bool installed = (QAccessible::installFactory(withOwnRole), true);
    Q_UNUSED(installed);
    // Stored as an int because withOwnRole reads it back with toInt.
    control->setProperty(AccessibleRole, int(role));
}

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    // A label is a control to the pointer: moving over it is not moving over the window.
    setAttribute(Qt::WA_NoMousePropagation);
    // Opaque labels without a colour of their own use the button face.
    setBackColor(this, palette().color(QPalette::Button));
}

void Label::setTransparent()
{
    setAutoFillBackground(false);
    // The fore colour is judged against the parent's Window colour, which shows through once
    // auto-fill is off. The label must have a parent.
    setForeColor(this, readableOn(parentWidget()->palette().color(QPalette::Window), palette().color(QPalette::WindowText)));
}

Shape::Shape(QWidget *parent, const QColor &border, int borderWidth)
    : QWidget(parent)
    , m_border(border)
    , m_borderWidth(borderWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBounds(const QRect &pixels)
{
    m_bounds = pixels;
    // pad is half the border width, rounded up. With width 3, pad is 2, so the widget extends 2
    // pixels past the outline on each side and the outer part of the border has room.
    const int pad = (m_borderWidth + 1) / 2;
    setGeometry(pixels.adjusted(-pad, -pad, pad, pad));
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int pad = (m_borderWidth + 1) / 2;
    // The outline sits at (pad, pad) inside the widget, matching the offset applied in setBounds.
    const QRect outline(pad, pad, m_bounds.width(), m_bounds.height());
    // Fill the band the border covers, centred on the outline.
    const int in = m_borderWidth / 2;
    QRegion band(outline.adjusted(-pad, -pad, pad, pad));
    // With width 3, the band runs from 2 pixels outside the outline to 1 pixel inside it, which is
    // 3 pixels wide.
    band -= QRegion(outline.adjusted(in, in, -in, -in));
    for (const QRect &r : band)
        painter.fillRect(r, m_border);
}

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::Graphic);
}

void PictureBox::setPicture(const QPixmap &picture, bool autoSize)
{
    m_picture = picture;
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so the box is sized in
    // logical pixels. A null picture leaves the size alone.
    if (autoSize && !picture.isNull()) resize(picture.deviceIndependentSize().toSize());
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // Drawn at its own size from the top-left corner; what does not fit is cut off.
    if (!m_picture.isNull()) QPainter(this).drawPixmap(0, 0, m_picture);
}

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
    // The button then never becomes the dialog's default merely by taking focus.
    setAutoDefault(false);
}

void CommandButton::setGraphical(bool graphical)
{
    m_graphical = graphical;
    // Resetting drops any face and text set earlier, so turning graphical off restores the
    // inherited look.
    setPalette(QPalette()); // back to the inherited button face
    if (!graphical) return;
    QPalette p = palette();
    p.setColor(QPalette::Button, Colors::PaleGreen);
    // Disabled text is faint by design; only the live groups are made readable.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, readableOn(Colors::PaleGreen, p.color(group, QPalette::ButtonText)));
    setPalette(p);
}

void CommandButton::setFlatLook(bool flat)
{
    m_flatLook = flat;
    update();
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    if (!m_flatLook) {
        QPushButton::paintEvent(event);
        return;
    }
    // Flat: a plain face with a one-pixel border instead of the raised bevel.
    QPainter painter(this);
    const QPalette &pal = palette();
    const bool down = isDown();
    painter.fillRect(rect(), pal.color(down ? QPalette::Midlight : QPalette::Button));
    painter.setPen(pal.color(QPalette::Shadow));
    // The rectangle is shrunk by one pixel because a one-pixel pen draws one pixel past the right
    // and bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // When pressed, the caption shifts one pixel down and right.
    painter.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(pal.color(QPalette::Shadow), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
}

void TextBox::paintEvent(QPaintEvent *event)
{
    // The border is drawn after the base painting so that it lies over the field's edge.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
    // Every row is one line of the same font: lets large schedules lay out fast.
    setUniformItemSizes(true);
}

CheckBox::CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
}

QRect CheckBox::indicatorRect() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style decides where the indicator goes. paintEvent draws the flat box at this same
    // rectangle, so it covers the style's own box.
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
}

void CheckBox::paintEvent(QPaintEvent *event)
{
    // The caption and the focus as the style draws them; the box itself flat, over the style's.
    QCheckBox::paintEvent(event);
    QPainter painter(this);
    const QPalette &pal = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QRect box = indicatorRect();
    // The box is filled with Base only while it is enabled and not pressed; otherwise it uses
    // Button.
    painter.fillRect(box, pal.color(group, isEnabled() && !isDown() ? QPalette::Base : QPalette::Button));
    painter.setPen(pal.color(group, QPalette::Shadow));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (isChecked()) {
        // A tick, drawn with square pixels, as the flat box has no bevel to blend into.
        const QRect in = box.adjusted(3, 3, -3, -3);
        // Example: a 13×13 box at the origin gives an inner rect of left 3, top 3, right 9, bottom
        // 9. The tick points are then (3, 6), (5.33, 9) and (9, 3).
        const QPointF tick[] = {QPointF(in.left(), in.center().y()), QPointF(in.left() + in.width() / 3.0, in.bottom()),
            QPointF(in.right(), in.top())};
        painter.setPen(QPen(pal.color(group, QPalette::Text), 2));
        painter.drawPolyline(tick, 3);
    }
}

static void setBounds(QWidget *control, const QRect &r)
{
    // A Shape's widget geometry includes its padding, so its bounds must go through
    // Shape::setBounds.
    if (auto *shape = qobject_cast<Shape *>(control))
        shape->setBounds(r);
    else
        control->setGeometry(r);
}

static QRect boundsOf(const QWidget *control)
{
    if (auto *shape = qobject_cast<const Shape *>(control)) return shape->bounds();
    return control->geometry();
}

void setTwipsGeometry(QWidget *control, int left, int top, int width, int height)
{
    setBounds(control, QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height)));
}

void setTwipsTop(QWidget *control, float top)
{
    // Moves the control only vertically; left, width and height stay as they are.
    setBounds(control, boundsOf(control).translated(0, toPixels(top) - boundsOf(control).top()));
}

float twipsLeft(const QWidget *control) { return toTwips(boundsOf(control).left()); }
float twipsTop(const QWidget *control) { return toTwips(boundsOf(control).top()); }
float twipsWidth(const QWidget *control) { return toTwips(boundsOf(control).width()); }
float twipsHeight(const QWidget *control) { return toTwips(boundsOf(control).height()); }
