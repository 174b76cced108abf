#include "app/save_state.h"

#include <QCoreApplication>

namespace qor {

QString SaveStateText(bool modified, const QDateTime& lastSave, const QDateTime& lastCopy)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("qor::MainWindow", text); };
    QString text = modified ? tr("未保存の変更があります") : tr("保存済み");
    const QString format = QStringLiteral("HH:mm:ss");
    if (lastSave.isValid())
        text += tr("  最後の保存: ") + lastSave.toString(format);
    if (modified && lastCopy.isValid())
        text += tr("  復元用のコピー: ") + lastCopy.toString(format);
    return text;
}

} // namespace qor
