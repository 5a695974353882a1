/*
 * Builds the password dialog and keeps its OK button in step with the two fields. Both fields
 * share one validator that rejects any text isPasswordText refuses, and every change in either
 * field reruns Edit1Change. setMode clears the fields and shows the second one only in mode 0,
 * where OK needs both fields to be equal; in mode 1 OK stays enabled.
 */
#include "launcher/window/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"
#include "platform/qt/qt_texts.h"

namespace {

// Takes a typed text only when the launcher can store it as a password; any
// character beyond ASCII comes out of UTF-8 as bytes it refuses.
class PasswordValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // The result is Invalid rather than Intermediate, so the line edit rejects the change that
        // produced the text instead of keeping it to be finished later.
        return isPasswordText(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

TnewPassword::TnewPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("newPassword"));
    setFixedSize(300, 130);
    Label1 = named(new QLabel(QStringLiteral("Password"), this), "Label1");
    Label1->setGeometry(10, 12, 134, 20);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(148, 10, 142, 22);
    Label2 = named(new QLabel(QStringLiteral("Kontrolle"), this), "Label2");
    Label2->setGeometry(10, 42, 134, 20);
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setGeometry(148, 40, 142, 22);
    // A single validator, owned by the dialog, serves both fields.
    auto* printable = new PasswordValidator(this);
    for (QLineEdit* field : {Edit1, Edit2}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMaxLength(199);
        field->setValidator(printable);
        // textChanged also fires on clear() and setText, so any change in either field updates the
        // OK button.
        connect(field, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    }
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(110, 92, 86, 25);
    CancelBtn = named(new QPushButton(QStringLiteral("Abbrechen"), this), "CancelBtn");
    CancelBtn->setGeometry(204, 92, 86, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

void TnewPassword::FormCreate() { Language(); }

void TnewPassword::Language() {
    Label1->setText(latin1(interfaceTextOf(12)));
    Label2->setText(latin1(interfaceTextOf(122)));
    CancelBtn->setText(latin1(interfaceTextOf(33)));
}

void TnewPassword::setMode(uint8_t newMode) {
    mode = newMode;
    Edit1->clear();
    Edit2->clear();
    // In mode 0 both empty fields compare equal, so OK starts enabled until the two texts differ.
    Edit2->setVisible(mode == 0);
    Label2->setVisible(mode == 0);
    Edit1Change();
}

void TnewPassword::Edit1Change() { OKBtn->setEnabled(mode == 1 || Edit1->text() == Edit2->text()); }
