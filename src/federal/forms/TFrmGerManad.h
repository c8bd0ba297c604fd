#pragma once
// "Geração do MANAD dados da Folha de Pagamento": the period, the purpose, the
// accountant and the technical firm of the payroll MANAD file of the entity in
// use, and the path of the file. "Gerar" refuses an empty path or period with
// a message and writes the whole file (nothing is left of it when the run
// fails). "&Adicionar" keeps the accountant's edits in an in-memory list shown
// in a hidden list view; the file reads the edits, never that list.

#include "data/FuncaoGeralSql.h"
#include "federal/ManadGeracao.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ui {
class CampoData;
}

namespace federal::forms {

struct GerManadContext
{
    db::Transaction* tx = nullptr;     // the main transaction
    FuncaoGeral::SqlEnv env;           // message window
    // The save dialog with the proposed name; empty: cancelled. Unset: the file dialog.
    std::function<QString(const QString& proposto)> escolherArquivo;
    textfile::Output::Rename renomear; // the rename into place (tests); empty: the file system's
};

class TFrmGerManad : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGerManad(GerManadContext ctx, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    ui::CampoData* DeIniPeriodo = nullptr;
    ui::CampoData* DEFimPeriodo = nullptr;
    QComboBox* CBBFinalidade = nullptr;
    QLineEdit* EAnoBase = nullptr;             // shown, not read
    QComboBox* CBBCENTRALIZACAO = nullptr;     // shown, not read (the file always says "0")
    QLineEdit* ENomeContab = nullptr;
    QLineEdit* ECnpjContab = nullptr;
    QLineEdit* ECpfContab = nullptr;
    QLineEdit* ECrcContab = nullptr;
    ui::CampoData* DeIniServContab = nullptr;
    ui::CampoData* DeFimServContab = nullptr;
    QLineEdit* EEndContab = nullptr;
    QLineEdit* ENumEndContab = nullptr;
    QLineEdit* ECompEndContab = nullptr;
    QLineEdit* EBairroEndContab = nullptr;
    QLineEdit* ECepEndContab = nullptr;
    QLineEdit* EUfEndContab = nullptr;
    QLineEdit* ECxPostalConta = nullptr;
    QLineEdit* ECepCxPostalContab = nullptr;
    QLineEdit* MeTelContab = nullptr;
    QLineEdit* MeFaxContab = nullptr;
    QLineEdit* EEmailContab = nullptr;
    QPushButton* BtnAdicionar = nullptr;
    QTreeWidget* LVContab = nullptr;           // hidden
    QLineEdit* ENomeEmpTec = nullptr;
    QLineEdit* ECnpjEmptTec = nullptr;
    ui::CampoData* deIniServEmpTec = nullptr;
    ui::CampoData* deFimServEmpTec = nullptr;
    QLineEdit* Ecaminho = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BTNOK = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;

    // The accountants kept by "&Adicionar".
    const QList<manad::Reg0050>& contabilistas() const { return m_contabilistas; }

    // The generation's parameters as the controls hold them.
    ParametrosManad parametros() const;
    void BTNOKClick();
    void BitBtn1Click();
    void fClick();

private:
    void aviso(const QString& texto, data::MessageSink::Icon icone);
    void CriarLista(QTreeWidget* lista, const QList<manad::Reg0050>& itens);

    GerManadContext m_ctx;
    QList<manad::Reg0050> m_contabilistas;
    bool m_rodando = false;
};

} // namespace federal::forms
