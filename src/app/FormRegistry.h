#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace calculation {
struct FolhaManutencao;
}

namespace app {

class TfFolha;
struct Command;
struct Session;

// What a form factory or an action gets when a command runs.
struct FormRequest {
    TfFolha& principal;     // the main window: parent of the form, home of the maintenance form
    Session& sessao;        // the program state
    const Command& comando; // the command being run (its settings for the form in `ajustes`)
    QString classe;         // the form class chosen (after the command's variant)
    // The payroll handed to the maintenance form when it is created; null for other forms.
    const calculation::FolhaManutencao* folha = nullptr;
};

// Builds the form of a command. The main window shows it modally and deletes it once closed
// (the form never deletes itself: see ui::TfrmBase). Returning null means the form could not be built; the
// factory then throws with the reason instead.
using FormFactory = std::function<QDialog*(const FormRequest&)>;

// Runs a command that opens no form of its own.
using CommandAction = std::function<void(const FormRequest&)>;

// The forms the main menu can open, by form class name, filled in by each subsystem. A command
// whose form has not been registered tells the operator the feature is not available yet.
class FormRegistry {
public:
    void registrar(const QString& classe, FormFactory fabrica);
    void registrarAcao(const QString& nome, CommandAction acao);

    const FormFactory* fabrica(const QString& classe) const;
    const CommandAction* acao(const QString& nome) const;
    bool contem(const QString& classe) const;
    // The form classes registered, in alphabetical order (the program-wide form checks walk them).
    QStringList classes() const;

private:
    QHash<QString, FormFactory> fabricas_;
    QHash<QString, CommandAction> acoes_;
};

} // namespace app
