/*
 * Builds the status text from the modified flag and two optional times. Each time is shown as
 * HH:mm:ss only when it is valid, and the recovery-copy time is left out once the story is saved.
 */
#include "app/save_state.h"

#include <QCoreApplication>

namespace qor {

QString SaveStateText(bool modified, const QDateTime& lastSave, const QDateTime& lastCopy)
{
    QString text = modified ? QCoreApplication::translate("qor::MainWindow", "未保存の変更があります")
                            : QCoreApplication::translate("qor::MainWindow", "保存済み");
    const QString format = QStringLiteral("HH:mm:ss");
    if (lastSave.isValid())
        text += QCoreApplication::translate("qor::MainWindow", "  最後の保存: ") + lastSave.toString(format);
    if (modified && lastCopy.isValid())
        text += QCoreApplication::translate("qor::MainWindow", "  復元用のコピー: ") + lastCopy.toString(format);
    return text;
}

} // namespace qor
