/*
 * Finishes error box texts: "Not found" becomes "Not found.", "Done!" stays.
 */
#include "app/interaction.h"

namespace qor {

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace qor
