#pragma once

#include "Page.h"

#include <QPointer>

class Button;

// The page that replaces the whole interface after a forced update was confirmed: one button
// that opens the store address.
class ClientAppForceUpdateGen : public Page
{
    Q_OBJECT
public:
    explicit ClientAppForceUpdateGen(QWidget *parent = nullptr);

    QPointer<Button> btnUpdate;

    void viewDidLoad() override;
    void btnUpdateClick(QObject *sender);
};
