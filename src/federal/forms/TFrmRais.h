#pragma once
// "Gerar RAIS": the sub-entity (F2 searches it), base year, rectification,
// data-base month, owners, time-keeping type and path of the RAIS declaration.
// "&OK" refuses an empty path or a base year that is not four digits, writes
// the declaration and the errors file "Erros.txt" beside it, and
// prints the errors when there are any. "Dta. Retificação" and "Dta. Geração"
// are shown, not read: the run uses today's date.

#include "federal/RaisGeracao.h"

#include "data/FuncaoGeralLookups.h"
#include "ui/PainelFiltros.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDmPesquisa;

namespace textprint {
class TextDocument;
}

namespace federal::forms {

struct RaisContext
{
    db::Transaction* tx = nullptr;     // the main transaction
    FuncaoGeral::SqlEnv env;           // message window; root of the installation
    TDmPesquisa* pesquisas = nullptr;  // the F2 searches
    ui::PesquisaCodigo pesquisar;      // replaces the search dialog (tests)
    // The save dialog with the proposed name; empty: cancelled. Unset: the file dialog.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Prints the errors listing. Unset: its preview.
    std::function<void(const textprint::TextDocument&)> imprimir;
    QString arquivoErros;              // empty: Erros.txt beside the declaration
    QDate hoje;                        // the generation date (tests); invalid: today
    textfile::Output::Rename renomear; // the rename into place (tests); empty: the file system's
};

class TFrmRais : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmRais(RaisContext ctx, QWidget* parent = nullptr);

    QLineEdit* ESubEntidade = nullptr;
    QLabel* LSubEntidade = nullptr;
    QLineEdit* EAnoBase = nullptr;
    QComboBox* CBINDRet = nullptr;
    QComboBox* CBBMes = nullptr;
    QLineEdit* Eproprietarios = nullptr;
    QComboBox* CBBTipoPonto = nullptr;
    QLineEdit* Ecaminho = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CBSemPASEP = nullptr;
    QPushButton* BtnOK = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;
    QDateEdit* DateEdit1 = nullptr;   // shown, not read
    QDateEdit* DateEdit2 = nullptr;   // shown, not read

    ui::CamposCodigo* campos = nullptr;

    // The generation's parameters as the controls hold them.
    ParametrosRais parametros() const;
    void BTNOKClick();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The base year and the time-keeping type a clerk starts on.
    void iniciar();
    void aviso(const QString& texto, data::MessageSink::Icon icone);

    RaisContext m_ctx;
    bool m_rodando = false;
};

} // namespace federal::forms
