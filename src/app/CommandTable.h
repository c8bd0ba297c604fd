#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace app {

// How a command picks its form when it has two.
enum class Variante {
    Unica,            // one form
    CadastroNovo,     // first form when the configuration's REL_ORG_UO_FON_SET is not 0, else the second
    PagamentoCaixa,   // first form when the entity in use has PADRAOPCAIXA = "02", else the second
};

// What a command does once the gate granted.
enum class Acao {
    AbrirFormulario, // create the form through the form registry and show it modally
    Executar,        // run a registered action that opens no form
    FotoDigital,     // hand over to the companion photo and fingerprint program
    Sair,            // close the main window, which ends the program
};

// One command of the main menu: where it sits, which rights it asks and what it opens.
struct Command {
    // Captions from the top-level entry down, exactly as shown ("&" marks the accelerator).
    QStringList caminho;
    // Permission code set into `codigoform`; empty for commands without a code.
    QString codigo;
    // Rights asked on the code, one after the other, stopping at the first refusal.
    QStringList direitos;
    // Value given to `nomeform` once the gate granted; one per form (empty: left as it is).
    QStringList chaves;
    // Form classes (or the action's name); two for commands with a variant.
    QStringList formularios;
    Variante variante = Variante::Unica;
    Acao acao = Acao::AbrirFormulario;
    // Globals handed to the form; empty means the command leaves them alone.
    QString relfolha;
    QString relatorio;
    QString retorno;
    // Settings made on the created form (caption, mode, report type, controls hidden ...).
    QMap<QString, QString> ajustes;
    // `nomeform` is cleared before the gate is asked, also when it refuses.
    bool limpaNomeformAntes = false;
    // The rights are not asked of operators of profile "ADMIN".
    bool dispensaPerfilAdmin = false;
    // Hidden in the menu's design; the login decides whether it shows.
    bool ocultoNoInicio = false;

    QString chavePara(int indiceFormulario) const;
    QString rotulo() const { return caminho.join(QStringLiteral(" / ")); }
};

// The profile whose operators skip the rights of commands marked so.
inline const QString kPerfilAdmin = QStringLiteral("ADMIN");

// Every live command of the main menu, in menu order: building the menu from the paths in this
// order gives the menu bar.
const std::vector<Command>& tabelaComandos();

// The command at that path, or null.
const Command* comandoEm(const QStringList& caminho);

// The paths of the five buttons of the button bar, left to right, with their captions.
struct Botao {
    QString texto;
    QStringList caminho; // empty for "Logoff"
};
const std::vector<Botao>& botoesPrincipais();

} // namespace app
