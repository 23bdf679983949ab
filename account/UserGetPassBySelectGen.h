#pragma once

#include "Page.h"

#include <QPointer>

class Button;
class CustomNavigationController;

// The first page of password recovery: the ways to recover, of which there is one, by a code
// sent in a text message.
class UserGetPassBySelectGen : public Page
{
    Q_OBJECT
public:
    explicit UserGetPassBySelectGen(QWidget *parent = nullptr);

    QPointer<CustomNavigationController> customNavigationController;
    QPointer<Button> btnGetPassBySMS;

    void viewDidLoad() override;
    void btnClickOfGetPassBySMS(Button *sender);
    void btnClickOfbuttonOfBack(Button *sender);
};
