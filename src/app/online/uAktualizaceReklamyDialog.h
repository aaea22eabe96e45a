#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Shown when the stock of advertisement items has run out: leads to the
// explicit update, or to login when no account is stored.
class TAktualizaceReklamy : public QDialog {
public:
    explicit TAktualizaceReklamy(QWidget* parent = nullptr);
    void UpdateClick();

    QLabel* Label1;
    QPushButton* Update;

protected:
    void done(int r) override;
};

// Opens the dialog over the main window, keeping the input to itself without a
// modal loop; it deletes itself once closed.
void ShowAdUpdateDialog();
