// The two task list files beside the program: texts in Task.sts, times in Time.stt.
#include "shell/form1.h"

#include "platform/files.h"

#include <QSignalBlocker>

namespace {

const QString TaskFile = QStringLiteral("Task.sts");
const QString TimeFile = QStringLiteral("Time.stt");

QStringList rowsOf(const QListWidget *list)
{
    QStringList rows;
    rows.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

} // namespace

void Form1::loadList(ListBox *list, const QString &name)
{
    const QSignalBlocker block(list);
    list->clear();
    // Every line is loaded: the saver writes every row, so nothing may be left behind.
    if (const auto lines = m_platform.files.readLines(m_platform.files.find(m_platform.folder, name)))
        list->addItems(*lines);
}

// Before either file is read, so that the two always pair: a save cut short
// is completed, or undone when it had not got far enough.
void Form1::finishInterruptedSave() { m_platform.files.finishSave(m_platform.folder, {TaskFile, TimeFile}); }

void Form1::InitTask() { loadList(List2, TaskFile); }

void Form1::InitTime() { loadList(List1, TimeFile); }

void Form1::pairLoadedLists()
{
    // Files edited elsewhere may differ in length. Pad the shorter list rather
    // than drop anything: an empty time never fires, and a bare prefix is a
    // task without text.
    const QSignalBlocker block1(List1);
    const QSignalBlocker block2(List2);
    const int rows = qMax(List1->count(), List2->count());
    while (List1->count() < rows)
        List1->addItem(QString());
    while (List2->count() < rows)
        List2->addItem(TaskPrefix);
}

// An empty list leaves no file behind, in whatever letter case it was.
static textfile::FileUpdate updateOf(const QListWidget *list, const QString &name)
{
    if (list->count() == 0) return {name, std::nullopt};
    return {name, rowsOf(list)};
}

textfile::SaveOutcome Form1::SaveTask() { return SaveTime(updateOf(List2, TaskFile)); }

// Row i of both files is task i: the times go with the texts SaveTask hands
// over as one record, both new or both old.
textfile::SaveOutcome Form1::SaveTime(const textfile::FileUpdate &texts)
{
    return m_platform.files.saveTogether(m_platform.folder, {texts, updateOf(List1, TimeFile)});
}
