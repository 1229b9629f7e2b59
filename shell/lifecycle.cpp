// Leaving the program: the exit button, the close box, and the end of a session.
#include "shell/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>

bool Form1::exitRefusedWhileRunning()
{
    if (Label9->text() != RunningStatus) return false;
    box(QStringLiteral("请先取消目前正在运行的任务"));
    return true;
}

bool Form1::exitAnywayAfter(const textfile::SaveOutcome &saved)
{
    if (saved.failures.isEmpty()) return true;
    QStringList lines;
    for (const FileFailure &failure : saved.failures)
        lines.append(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(failure.file), failure.reason));
    lines.append(QString());
    lines.append(saved.oldFilesKept
            ? QStringLiteral("Task.sts 和 Time.stt 都还是原来的任务表，本次的更改没有保存。仍然退出吗?")
            : QStringLiteral("任务表只换了一部分，下次启动时会换完。仍然退出吗?"));
    return box(lines.join(QLatin1Char('\n')), Buttons::OkCancel) == Answer::Ok;
}

void Form1::Command7_Click()
{
    if (exitRefusedWhileRunning()) return;
    if (box(QStringLiteral("确定退出吗?"), Buttons::OkCancel) != Answer::Ok) return;
    removeTrayIcon();
    if (!exitAnywayAfter(SaveTask())) {
        // Staying: everything as it was, the icon included.
        addTrayIcon();
        return;
    }
    WritePro();
    endApplication();
}

void Form1::Form_Unload(int &Cancel)
{
    if (exitRefusedWhileRunning()) {
        Cancel = 1;
        return;
    }
    if (box(QStringLiteral("确定退出吗?"), Buttons::OkCancel) != Answer::Ok || !exitAnywayAfter(SaveTask())) {
        Cancel = 1;
        return;
    }
    removeTrayIcon();
    WritePro();
    endApplication();
}

void Form1::closeEvent(QCloseEvent *event)
{
    int Cancel = 0;
    // Disabled behind the about window, the main window takes no close request.
    handle([&] { isEnabled() ? Form_Unload(Cancel) : void(Cancel = 1); });
    event->setAccepted(Cancel == 0);
}

void Form1::endSession()
{
    // Logging out, shutting down or a termination signal: keep what the user
    // did in this run, without asking anything.
    handle([this] {
        SaveTask();
        removeTrayIcon();
        WritePro();
        endApplication();
    });
}

void Form1::endApplication()
{
    // At once: no window is left on the screen, a box the end found open included.
    m_ended = true;
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    emit ended();
}

void Form1::setVisible(bool visible)
{
    if (visible && m_ended) return;
    QWidget::setVisible(visible);
}
