#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Opens AAddress in the browser through AOpen; when no browser opens, a box
// over AOwner shows the address as text the user can select and copy.
void OpenWebPage(QWidget* AOwner, const QString& AAddress,
                 const std::function<bool(const QUrl&)>& AOpen = {});
