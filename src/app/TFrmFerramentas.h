#pragma once
// The maintenance tools of the configuration form ("Ferramentas"): importing
// SIM files made by another payroll system, merging the person of one bond
// into another's (one pair, or a listing of duplicated persons), and the
// DEP_IR, accounts and occupation-list repairs. The rules are in
// data/ConfigTools.h; this dialog gathers the input, asks the alter right on
// the configuration's permission code and a confirmation (every tool changes
// many rows), runs the tool and shows what it did.

#include "data/ConfigTools.h"
#include "data/FuncaoGeralSql.h"
#include "ui/ExceptionHook.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDm;
class TDmAux;

namespace data {
class MessageSink;
}

namespace app {

// The configuration form's permission code; the tools ask its alter right.
inline const QString kCodigoFerramentas = QStringLiteral("T2369012");

struct FerramentasServices
{
    data::MessageSink* mensagens = nullptr;   // null: message boxes over the dialog
    // The permission gate (code, right); empty: every tool is refused.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // Yes/No question before a tool runs; empty: a message box.
    std::function<bool(const QString& pergunta)> confirmar;
    // Picks a file to read (caption, filter); empty answer: nothing chosen. Empty: the file dialog.
    std::function<QString(const QString& titulo, const QString& filtro)> escolherArquivo;
    // The operator, recorded in the pay rows of the AF import.
    QString usuario;
    // F2 in the two registration edits opens the keyed search over the bonds;
    // null: F2 does nothing.
    TDmAux* aux = nullptr;
    FuncaoGeral::SqlEnv env;
    ui::ExceptionHandler tratarExcecao;       // empty: the application's handler
};

class TFrmFerramentas : public QDialog
{
    Q_OBJECT

public:
    TFrmFerramentas(TDm& dm, FerramentasServices servicos, QWidget* parent = nullptr);
    ~TFrmFerramentas() override;

    // ------------------------------------------------------------ actions
    void Button2Click();   // "Procurar": the SIM file
    void Button1Click();   // "Importar SIM"
    void Button4Click();   // "Vincular Matrícula"
    void Button7Click();   // the file of duplicated persons
    void Button6Click();   // "Funcionário Duplica"
    void Button5Click();   // "Corrigir DepIR"
    void Button8Click();   // "Corrigir Contas"
    void BtnCBOClick();    // "Corrigir CBO"

    // ------------------------------------------------------------ parts
    QLineEdit* Ecaminho = nullptr;
    QPushButton* Button2 = nullptr;
    QComboBox* CBBArquivo = nullptr;
    QComboBox* CBBEMPRESA = nullptr;
    QLineEdit* EOrgaoAF = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* EmatrPai = nullptr;
    QLineEdit* EMatrFilha = nullptr;
    QPushButton* Button4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button5 = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* BtnCBO = nullptr;
    QLabel* LProg = nullptr;

    // F2 in EmatrPai or EMatrFilha: the keyed search writes the chosen
    // registration into that edit.
    void pesquisarMatricula(QLineEdit* destino);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // The alter right and the operator's yes; false stops the tool.
    bool autorizar(const QString& pergunta);
    void executar(const std::function<void()>& work);
    void progresso(const QString& texto);
    QString escolher(const QString& titulo, const QString& filtro);
    void informar(const QString& texto);

    TDm& m_dm;
    FerramentasServices m_servicos;
    std::unique_ptr<data::MessageSink> m_ownSink;
    data::MessageSink* m_mensagens = nullptr;
};

} // namespace app
