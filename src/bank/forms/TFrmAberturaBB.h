#pragma once
// "Abertura de Contas BB": the list of bonds for which the entity asks Banco do Brasil to open
// salary accounts (typed or searched one by one, or every bond of the latest competence paid into
// a given account), the remittance's data and the file; OK writes the account-opening remittance.

#include "bank/forms/ListaVinculosBB.h"
#include "platform/textfile/Writer.h"
#include "ui/TFrmFiltroBase.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmAberturaBB : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAberturaBB(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* ERem = nullptr;
    ui::CampoData* DData = nullptr;
    QLineEdit* ENProcesso = nullptr;
    QLineEdit* EMCI = nullptr;
    QLineEdit* EGSetex = nullptr;
    QLineEdit* Eagencia = nullptr;
    QLineEdit* Econta = nullptr;
    QPushButton* BtnSElConta = nullptr;
    ListaVinculosBB* lista = nullptr;
    QLineEdit* EfiltConta = nullptr;
    QPushButton* TBXButton3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* Lprog = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    // The save dialog with the proposed name; empty when cancelled (tests replace it).
    std::function<QString(const QString& proposto)> escolherArquivo;
    // The account picker; by default the code picker in the Banco do Brasil accounts mode.
    std::function<void()> escolherConta;
    // The bond search of F2.
    std::function<void()> pesquisarVinculo;
    // The rename of the file into place (tests); empty: the file system's.
    textfile::Output::Rename renomear;
    // The header's date (tests); invalid: today.
    QDate hoje;

    void TBXButton3Click();
    void BitBtn1Click();
    void BTNOKClick();

private:
    FuncaoGeral::DbCtx db() const;
    void mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone);

    ui::FiltroBaseContext m_ctx;
    bool m_rodando = false;
};

} // namespace bank::forms
