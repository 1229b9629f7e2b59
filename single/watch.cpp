// The one-second clock, the single-task watch and its alert.
#include "shell/form1.h"

#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/windowsystem.h"
#include "windows/form2.h"

#include <QScopedValueRollback>

void Form1::Timer1_Timer()
{
    Label3->setText(m_platform.clock.timeText());
    if (!TaskArmed) return;
    if (m_platform.clock.timeText() != enteredTime()) return;
    // A tick inside the open alert's own loop may fall in the same second: one alert per task.
    if (m_singleAlertOpen) return;
    const QScopedValueRollback open(m_singleAlertOpen, true);
    box(QStringLiteral("我要提醒您:") + Label8->text(), Buttons::Ok, BoxKind::Alert);
    resetEntry();
    // Back in view, but the keys stay with the window the user works in.
    showWithoutActivating(this);
    form2().hide();
    TaskArmed = false;
    Label9->setText(QStringLiteral(" 没有任何提醒任务"));
    Finish();
}

void Form1::Command1_Click() { Timer1->setEnabled(false); }

void Form1::Command2_Click() { Timer1->setEnabled(true); }
