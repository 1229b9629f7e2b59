/*
 * Builds the main window, wires its events and runs its start-up. The constructor sets the
 * window's flags, colours, font and size. createControls then makes every control at a twip
 * position and records its tab index. connectHandlers routes signals and filtered events through
 * handle(), and setTabOrderFromIndexes chains the focus order. Form_Load runs last. Every handler
 * runs inside handle(), which counts nesting in m_handlers and catches Ended. If the program has
 * ended while a message box was open, box() uses that count: it refuses with Cancel when no
 * handler is running, and otherwise throws so the running handler stops.
 */
#include "shell/form1.h"

#include "platform/artwork.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "schedule/textindex.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Property under which place() stores each control's tab index. setTabOrderFromIndexes reads it
// back, and any widget without it stays out of the tab chain.
const char TabIndexProperty[] = "TabIndex";

// Records the tab index and sets the geometry in twips, then returns the same pointer, so a
// control can be made, placed and assigned to its member in one expression.
template <typename T> T *place(T *control, int tabIndex, int left, int top, int width, int height)
{
    control->setProperty(TabIndexProperty, tabIndex);
    setTwipsGeometry(control, left, top, width, height);
    return control;
}

} // namespace

// Qt::CustomizeWindowHint shows only the title-bar hints listed with it. No maximise hint is
// listed, so the window offers minimise and close but no maximise button.
Form1::Form1(const Platform &platform, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvalent2.0"));
    setWindowIcon(QIcon(QStringLiteral(":/art/form1.png")));
    QPalette p = palette();
    p.setColor(QPalette::Window, Colors::Olive);
    setPalette(p);
    setFont(songFont(10.5));
    setMouseTracking(true);
    // The size is given in twips and converted. Here 8145 by 8490 twips set the inner size,
    // without the frame.
    resize(toPixels(8145), toPixels(8490));

    // The order matters. Handlers can only connect to controls that exist, the tab order reads the
    // properties place() set, and Form_Load works on the finished, connected controls.
    createControls();
    connectHandlers();
    setTabOrderFromIndexes();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    // Each lambda gives one kind of control its shared style. The caller then places it and adds
    // anything particular to that control.
    auto label = [this](const QString &caption, double pt, bool bold) {
        auto *l = new Label(this);
        l->setText(caption);
        l->setFont(songFont(pt, bold));
        return l;
    };
    auto button = [this](const QString &caption, double pt, bool bold, const QString &tip) {
        auto *b = new CommandButton(caption, this);
        b->setFont(songFont(pt, bold));
        b->setToolTip(tip);
        return b;
    };
    auto textBox = [this](int maxLength) {
        auto *t = new TextBox(this);
        setBackColor(t, Colors::Peach);
        setForeColor(t, Colors::Purple);
        t->setFont(songFont(9));
        t->setMaxLength(maxLength);
        return t;
    };
    auto listBox = [this]() {
        auto *l = new ListBox(this);
        setFlatBorder(l);
        setBackColor(l, Colors::PaleGreen);
        setForeColor(l, Colors::Purple);
        l->setFont(songFont(9));
        l->setToolTip(QStringLiteral("任务列表"));
        return l;
    };
    auto checkBox = [this](const QString &caption) {
        auto *c = new CheckBox(caption, this);
        setBackColor(c, Colors::Olive);
        setForeColor(c, readableOn(Colors::Olive, qApp->palette().color(QPalette::WindowText)));
        c->setFont(songFont(9, true));
        return c;
    };
    const QColor highlightText = qApp->palette().color(QPalette::HighlightedText);
    const QColor windowText = qApp->palette().color(QPalette::WindowText);

    // Shapes first, then labels: both lie on the window's surface, beneath
    // every windowed control created after them.
    Shape1 = new Shape(this, Colors::Purple, 5);
    // Shapes are positioned directly, not through place(), so they carry no TabIndex and never
    // enter the tab order.
    setTwipsGeometry(Shape1, 1680, 4920, 5175, 1815);
    Shape2 = new Shape(this, Colors::Purple, 5);
    setTwipsGeometry(Shape2, 5640, 6840, 1215, 375);
    Shape3 = new Shape(this, Colors::HoverYellow, 6);
    setTwipsGeometry(Shape3, 480, 7560, 1335, 375);
    // Shape3 is the hover frame and starts hidden. Its first rectangle matches Command5's at 480,
    // 7560, 1335 by 375.
    Shape3->hide();

    Label1 = place(label(QStringLiteral("Quorvalent 2.0 桌面提醒"), 14.25, true), 0, 240, 0, 2775, 375);
    Label10 = place(label(QString(), 9, false), 21, 0, 840, 8175, 255);
    setBackColor(Label10, Colors::LightYellow);
    Label2 = place(label(QStringLiteral("现在的时间"), 9, true), 1, 1320, 1680, 1095, 255);
    Label2->setTransparent();
    setForeColor(Label2, highlightText);
    // Label11 is the narrow purple strip, 135 twips wide, just left of the clock Label3 at 3600.
    Label11 = place(label(QString(), 9, false), 28, 3480, 1560, 135, 375);
    setBackColor(Label11, Colors::Purple);
    Label3 = place(label(QString(), 15, true), 2, 3600, 1560, 1455, 375);
    setBackColor(Label3, Colors::Purple);
    setForeColor(Label3, Colors::PaleCyan);
    Label3->setToolTip(QStringLiteral("现在的时间"));

    Label14 = place(label(QString(), 9, false), 25, 0, 2520, 8175, 135);
    setBackColor(Label14, Colors::LightYellow);
    Label4 = place(label(QStringLiteral("请输入提醒时间"), 9, true), 5, 480, 2880, 1695, 255);
    Label4->setTransparent();
    Label5 = place(label(QStringLiteral("时"), 9, false), 7, 3840, 2880, 255, 255);
    Label5->setTransparent();
    Label6 = place(label(QStringLiteral("分"), 9, false), 9, 5160, 2880, 255, 255);
    Label6->setTransparent();
    Label13 = place(label(QStringLiteral("秒"), 9, false), 32, 6480, 2880, 255, 255);
    Label13->setTransparent();
    Label7 = place(label(QStringLiteral("请输入要提醒您的事情"), 9, true), 13, 480, 3480, 2175, 255);
    Label7->setTransparent();
    Label8 = place(label(QString(), 9, false), 15, 2760, 3840, 4815, 375);
    Label8->setTransparent();
    Label12 = place(label(QStringLiteral("当前任务列表"), 9, true), 23, 360, 5280, 1215, 255);
    Label12->setTransparent();
    Label15 = place(label(QString(), 9, false), 26, 0, 7200, 8175, 135);
    setBackColor(Label15, Colors::LightYellow);
    Label9 = place(label(QStringLiteral("没有任何提醒任务"), 9, false), 19, 480, 8040, 2415, 255);
    setBackColor(Label9, Colors::PaleGreen);
    setForeColor(Label9, readableOn(Colors::PaleGreen, windowText));
    setFlatBorder(Label9);
    Label9->setToolTip(QStringLiteral("当前的状态"));
    Label16 = place(label(QStringLiteral("单任务模式"), 9, false), 34, 3000, 8040, 2295, 255);
    setBackColor(Label16, Colors::PaleGreen);
    setForeColor(Label16, readableOn(Colors::PaleGreen, windowText));
    setFlatBorder(Label16);
    // The hover frame lies above the other labels, so that the purple strip
    // beside the clock does not hide its left side, and beneath the clock
    // itself, which stays readable inside it.
    Shape3->raise();
    // Raising Label3 after Shape3 leaves the clock on top of the frame, as the comment above
    // requires.
    Label3->raise();

    // Windowed controls. Picture3 comes before Picture1, which covers it.
    Picture3 = place(new PictureBox(this), 37, 1560, 0, 960, 960);
    // The icon gets one file per size, from 64 down to 16 pixels, so each place that shows it can
    // pick a matching image.
    for (int size : {64, 48, 32, 24, 16})
        Picture3Icon.addFile(QStringLiteral(":/art/tray-%1.png").arg(size), QSize(size, size));
    Picture3->setPicture(artwork(QStringLiteral("tray-64.png")), true);
    Picture1 = place(new PictureBox(this), 24, 0, 0, 8175, 975);
    setBackColor(Picture1, Colors::Teal);
    Picture1->setFont(songFont(9));
    Picture1->setPicture(artwork(QStringLiteral("banner.jpg")));

    Command1 = place(
        button(QStringLiteral("停止计时"), 9, false, QStringLiteral("停止当前的计时")), 3, 6600, 1320, 975, 375);
    Command1->setFlatLook(true);
    Command2
        = place(button(QStringLiteral("恢复计时"), 9, false, QStringLiteral("继续更新时间")), 4, 6600, 1800, 975, 375);

    Text1 = place(textBox(2), 6, 2760, 2880, 855, 270);
    Text1->setToolTip(QStringLiteral("请输入数字"));
    Text2 = place(textBox(2), 8, 4200, 2880, 855, 270);
    Text2->setToolTip(QStringLiteral("请输入数字"));
    Text3 = place(textBox(2), 10, 5520, 2880, 855, 270);
    Text3->setToolTip(QStringLiteral("请输入数字"));
    Command3 = place(button(QStringLiteral("清空"), 9, false, QString()), 12, 6840, 2760, 735, 375);
    // The largest int as maximum length means the task text is bounded only by the list and the
    // files.
    Text4 = place(textBox(std::numeric_limits<int>::max()), 11, 2760, 3480, 3615, 285); // no limit of its own
    Command4 = place(button(QStringLiteral("清空"), 9, false, QString()), 14, 6840, 3360, 735, 375);

    Command9 = place(
        button(QStringLiteral("添加任务"), 9, false, QStringLiteral("察看当前的任务")), 22, 6600, 4320, 975, 375);
    Check1 = place(checkBox(QStringLiteral("多任务")), 29, 4800, 4440, 975, 255);
    Command10
        = place(button(QStringLiteral("删除"), 9, false, QStringLiteral("删除所选任务")), 35, 1680, 4920, 855, 375);
    Command10->setGraphical(true);
    Command11
        = place(button(QStringLiteral("清空"), 9, false, QStringLiteral("选择上一个任务")), 30, 2520, 4920, 735, 375);
    Command11->setGraphical(true);
    List1 = place(listBox(), 27, 1680, 5280, 2415, 1470);
    List2 = place(listBox(), 36, 4080, 5280, 2775, 1470);
    Command18 = place(
        button(QStringLiteral("开始执行"), 9, true, QStringLiteral("开始执行所有的任务")), 33, 5640, 6840, 1215, 375);

    Command5
        = place(button(QStringLiteral("确定"), 9, true, QStringLiteral("开始执行提醒任务")), 16, 480, 7560, 1335, 375);
    Command6 = place(
        button(QStringLiteral("取消"), 9, false, QStringLiteral("取消当前的提醒任务")), 17, 2160, 7560, 1335, 375);
    Command8
        = place(button(QStringLiteral("隐藏主窗口"), 9, false, QStringLiteral("隐藏窗口")), 20, 3840, 7560, 1335, 375);
    Command7 = place(button(QStringLiteral("退出"), 9, false, QStringLiteral("退出程序")), 18, 6360, 7560, 1335, 375);
    Check2 = place(checkBox(QStringLiteral("隐藏多任务工具")), 31, 5880, 8040, 1815, 255);

    // What a screen reader says for the fields and the lists: the captions a
    // sighted user reads beside them; for the two pictures, what they are.
    for (auto [control, name] : {std::pair<QWidget *, const char16_t *>(Text1, u"请输入提醒时间：时"),
             {Text2, u"请输入提醒时间：分"}, {Text3, u"请输入提醒时间：秒"}, {Text4, u"请输入要提醒您的事情"},
             {List1, u"当前任务列表：时间"}, {List2, u"当前任务列表：提醒的事情"}, {Picture1, u"Quorvalent 2.0 桌面提醒"},
             {Picture3, u"通知区域图标"}})
        control->setAccessibleName(QString::fromUtf16(name));

    // Controls are known by their names, as the handlers are.
#define NAMED(control) std::pair<QObject *, const char *>(control, #control)
    // The macro turns each member's own name into its object name; for example, the control in
    // Label10 gets the object name "Label10".
    for (auto [control, name] : {NAMED(Picture1), NAMED(Picture3), NAMED(Label1), NAMED(Label10), NAMED(Label2),
             NAMED(Label11), NAMED(Label3), NAMED(Command1), NAMED(Command2), NAMED(Label14), NAMED(Label4),
             NAMED(Text1), NAMED(Label5), NAMED(Text2), NAMED(Label6), NAMED(Text3), NAMED(Label13), NAMED(Command3),
             NAMED(Label7), NAMED(Text4), NAMED(Command4), NAMED(Label8), NAMED(Command9), NAMED(Check1), NAMED(Shape1),
             NAMED(Command10), NAMED(Command11), NAMED(Label12), NAMED(List1), NAMED(List2), NAMED(Shape2),
             NAMED(Command18), NAMED(Label15), NAMED(Command5), NAMED(Command6), NAMED(Command8), NAMED(Command7),
             NAMED(Shape3), NAMED(Label9), NAMED(Label16), NAMED(Check2)})
        control->setObjectName(QLatin1String(name));
#undef NAMED

    // Timer1 ticks every 1000 ms and Timer2 every 500 ms. Timer2 is created with false and is
    // switched on later through setEnabled by Command18_Click.
    Timer1 = m_platform.timers.create(this, QStringLiteral("Timer1"), 1000, true);
    Timer2 = m_platform.timers.create(this, QStringLiteral("Timer2"), 500, false);
    // The index is built on List1, so it can only be made after the list exists. The header keeps
    // it destroyed before the controls.
    m_timeIndex = std::make_unique<TextIndex>(List1);
}

// Each connected handler runs inside handle(). After the end it does not run at all, and if a box
// inside it meets the end it stops there.
template <typename Sender, typename Signal> void Form1::on(Sender *sender, Signal signal, void (Form1::*handler)())
{
    connect(sender, signal, this, [this, handler] { handle([&] { (this->*handler)(); }); });
}

// Mouse movement and focus changes have no signals here. They arrive through eventFilter and are
// looked up in these per-control tables; the listed signals are connected directly.
void Form1::connectHandlers()
{
    // The eleven controls that carry the hover frame report every pointer movement.
    m_onMouseMove = {{Check1, &Form1::Check1_MouseMove}, {Check2, &Form1::Check2_MouseMove},
        {Command1, &Form1::Command1_MouseMove}, {Command2, &Form1::Command2_MouseMove},
        {Command3, &Form1::Command3_MouseMove}, {Command4, &Form1::Command4_MouseMove},
        {Command5, &Form1::Command5_MouseMove}, {Command6, &Form1::Command6_MouseMove},
        {Command7, &Form1::Command7_MouseMove}, {Command8, &Form1::Command8_MouseMove},
        {Command9, &Form1::Command9_MouseMove}};
    m_onFocusIn = {{Text1, &Form1::Text1_GotFocus}, {Text2, &Form1::Text2_GotFocus}, {Text3, &Form1::Text3_GotFocus},
        {Text4, &Form1::Text4_GotFocus}};
    m_onFocusOut = {{Text1, &Form1::Text1_LostFocus}, {Text2, &Form1::Text2_LostFocus},
        {Text3, &Form1::Text3_LostFocus}, {Text4, &Form1::Text4_LostFocus}};
    for (QObject *control : m_onMouseMove.keys()) {
        // Mouse tracking makes a move event arrive even with no button held, so the hover frame
        // can follow the pointer.
        static_cast<QWidget *>(control)->setMouseTracking(true);
        control->installEventFilter(this);
    }
    for (QObject *control : m_onFocusIn.keys())
        control->installEventFilter(this);
    // Picture3 gets a filter only for the notification-area messages that eventFilter turns into
    // Picture3_MouseMove.
    Picture3->installEventFilter(this);

    // A check box runs its handler whenever its value changes, and only then.
    on(Check2, &QCheckBox::toggled, &Form1::Check2_Click);
    on(Text4, &QLineEdit::textChanged, &Form1::Text4_Change);
    on(Timer1, &Timer::tick, &Form1::Timer1_Timer);
    on(Timer2, &Timer::tick, &Form1::Timer2_Timer);
    on(Check1, &QCheckBox::toggled, &Form1::Check1_Click);
    on(Command9, &QPushButton::clicked, &Form1::Command9_Click);
    on(Command10, &QPushButton::clicked, &Form1::Command10_Click);
    on(Command11, &QPushButton::clicked, &Form1::Command11_Click);
    on(Command18, &QPushButton::clicked, &Form1::Command18_Click);
    on(List1, &QListWidget::itemSelectionChanged, &Form1::List1_Click);
    on(List2, &QListWidget::itemSelectionChanged, &Form1::List2_Click);
    on(Command1, &QPushButton::clicked, &Form1::Command1_Click);
    on(Command2, &QPushButton::clicked, &Form1::Command2_Click);
    on(Command7, &QPushButton::clicked, &Form1::Command7_Click);
    on(Command8, &QPushButton::clicked, &Form1::Command8_Click);
    on(Command3, &QPushButton::clicked, &Form1::Command3_Click);
    on(Command4, &QPushButton::clicked, &Form1::Command4_Click);
    on(Command5, &QPushButton::clicked, &Form1::Command5_Click);
    on(Command6, &QPushButton::clicked, &Form1::Command6_Click);
}

void Form1::setTabOrderFromIndexes()
{
    QList<QWidget *> controls;
    // Only direct children are considered. Every control in createControls is made with this
    // window as its parent.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->property(TabIndexProperty).isValid()) controls.append(w);
    // The tab indexes in createControls run from 0 to 37 and each is used once, so this sort
    // yields exactly one order.
    std::sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
        return a->property(TabIndexProperty).toInt() < b->property(TabIndexProperty).toInt();
    });
    // Controls are chained pairwise in index order. For example, Text1 (6), Label5 (7) and Text2
    // (8) give Text1 then Text2, because the label cannot take focus and is skipped.
    QWidget *previous = nullptr;
    for (QWidget *w : controls) {
        if (w->focusPolicy() == Qt::NoFocus) continue; // labels keep their place in the order but never take the focus
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

// frameGeometry includes the title bar and frame, so this measures the whole window, converted
// back to twips.
float Form1::outerHeight() const { return toTwips(frameGeometry().height()); }

void Form1::setOuterHeight(float twips)
{
    // The request is kept so that showEvent can apply it again once the real frame size is known.
    m_outerHeight = twips;
    m_frameExtra = frameGeometry().height() - height();
    // The inner height is the outer height minus the frame measured now. For example, a request
    // worth 600 pixels with a 30-pixel frame resizes the inner area to 570.
    resize(width(), toPixels(twips) - m_frameExtra);
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window manager adds its frame only once the window is up: the
    // height set before then must still be the outer height.
    QTimer::singleShot(100, this, [this] {
        // The frame is re-measured after a short delay. If it differs from the size used at the
        // last setOuterHeight, the stored twips are applied again so the outer height stays as
        // asked.
        if (frameGeometry().height() - height() != m_frameExtra) setOuterHeight(m_outerHeight);
    });
}

// The box is shown first, and the end is checked only after it closes, because the program can end
// while the box is open.
Answer Form1::box(const QString &text, Buttons buttons, BoxKind kind)
{
    const Answer answer = m_platform.boxes.show(text, buttons, appTitle(), kind);
    if (!m_ended) return answer;
    // Called straight, outside any handler, there is no handler to stop: a refusal.
    if (m_handlers == 0) return Answer::Cancel;
    // Ended unwinds the running handler to the nearest handle(), which catches it. Nothing after
    // the box in that handler runs.
    throw Ended();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture3 && event->type() == TrayNotifyEvent::eventType()) {
        // The icon's message reads as a pointer movement of Picture3: its
        // identifier 1 is the button state, so every notification restores.
        const auto *notify = static_cast<TrayNotifyEvent *>(event);
        // The low 16 bits of lParam become the X argument, and wParam becomes the button.
        handle([&] { Picture3_MouseMove(int(notify->wParam), 0, float(notify->lParam & 0xffff), 0); });
        // Returning true consumes the notification, so Picture3 never sees it itself.
        return true;
    }
    const QHash<QObject *, Handler> *handlers = nullptr;
    switch (event->type()) {
    case QEvent::MouseMove:
        // A disabled control takes no pointer events.
        if (static_cast<QWidget *>(watched)->isEnabled()) handlers = &m_onMouseMove;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The window gaining or losing activation (a box opens, another
        // program comes to the front) or a popup menu is no change of focus
        // inside the window.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            handlers = event->type() == QEvent::FocusIn ? &m_onFocusIn : &m_onFocusOut;
        }
        break;
    default:
        break;
    }
    if (handlers) {
        // value() gives a null member pointer for a control that is not in the table. For example,
        // Picture3 is filtered but has no mouse-move handler, so nothing runs.
        if (const Handler handler = handlers->value(watched)) handle([&] { (this->*handler)(); });
    }
    // The event still goes on to the base filter, so the control keeps its normal behaviour after
    // the handler has run.
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over the window's own surface reach this override because mouse tracking was turned on
    // in the constructor.
    handle([this] { Form_MouseMove(); });
    QWidget::mouseMoveEvent(event);
}

// Sets the initial window state, loads the task lists and adds the tray icon.
void Form1::Form_Load()
{
    HiddenToTray = false;
    Label3->setText(m_platform.clock.timeText());
    ApplyCompactLayout();
    Check2->setValue(1);
    // All five start disabled. List1 and Command9 are then enabled again from Check1, so they
    // follow multi-task mode from the start.
    for (QWidget *w : Controls{Command10, Command11, Command9, Command18, List1})
        w->setEnabled(false);
    const bool multi = Check1->value() == 1;
    List1->setEnabled(multi);
    Command9->setEnabled(multi);
    // An interrupted save is settled before either file is read. Both lists are loaded before they
    // are padded to the same length, and only then is the tray icon added and the window position
    // restored.
    finishInterruptedSave();
    InitTask();
    InitTime();
    pairLoadedLists();
    addTrayIcon();
    InitPro();
    // The greeting is shown only when today is a holiday.
    if (isHolidayToday()) showGreeting();
}
