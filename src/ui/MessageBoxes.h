#pragma once
// Message boxes of the forms: the message window of the data routines
// (data::MessageSink) and the Yes/No question, both as Qt message boxes.
// Forms take them as interfaces so that tests answer them.

#include "data/MessageSink.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

// A Yes/No question to the operator.
// Asked before a form that holds unsaved work is closed (Yes closes and drops the work).
inline const QString kPerguntaFecharEmEdicao =
    QStringLiteral("Existem alterações que não foram salvas. Deseja fechar assim mesmo?");

class IQuestion
{
public:
    virtual ~IQuestion() = default;
    // True only when the operator answered Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
};

class MessageBoxSink final : public data::MessageSink
{
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : m_parent(parent) {}
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override;

private:
    QPointer<QWidget> m_parent;
};

class MessageBoxQuestion final : public IQuestion
{
public:
    explicit MessageBoxQuestion(QWidget* parent = nullptr) : m_parent(parent) {}
    // The question icon with Yes and No; No is the default button, so that
    // a stray Enter never confirms a deletion.
    bool askYesNo(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

// The program's texts use "\r" as a line break; message boxes want "\n".
QString messageLines(QString text);

// The title a window's frame shows: Qt's window systems add the program's name after it
// ("Resumo do Pagamento — Zevor Ozoze").
QString tituloNaMoldura(const QWidget& janela);
// The width a window needs for its frame to show that title whole (capped by the screen).
int larguraParaTitulo(const QWidget& janela);

// A message box is at least as wide as its title needs, so that a short
// message never gets its title cut by the window frame ("Atenção", "Zevor Ozoze").
void fitTitle(QMessageBox& box);
// The same for any dialog (a message box widened as above, any other given that minimum width).
void fitTitle(QDialog& dialog);
// Installs, once, the application-wide rule: every dialog is widened to its title when shown
// (the program's forms, Qt's own message boxes, print and progress dialogs).
void ajustarTitulosAoMostrar(QApplication& aplicacao);

} // namespace ui
