#pragma once
// "Inscrições PASEP": the list of bonds whose persons the entity asks Banco do Brasil to register
// in PASEP (typed or searched one by one, or every bond of the latest competence without a PIS of
// the ticked bond types), the agreement, remittance and agency; OK writes the registration file.

#include "bank/forms/ListaVinculosBB.h"
#include "platform/textfile/Writer.h"
#include "ui/TFrmFiltroBase.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace bank::forms {

class TFrmInscPasep : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmInscPasep(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* Econv = nullptr;
    QLineEdit* ERem = nullptr;
    QLineEdit* EAg = nullptr;
    QLabel* LData = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ListaVinculosBB* lista = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* TBXButton3 = nullptr;
    QLabel* Lprog = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    std::function<QString(const QString& proposto)> escolherArquivo;
    std::function<void()> pesquisarVinculo;
    textfile::Output::Rename renomear;
    QDate hoje; // tests; invalid: today

    void ComboBox1Change();
    void CLBVinculoClickCheck();
    void TBXButton3Click();
    void BitBtn1Click();
    void BTNOKClick();

private:
    FuncaoGeral::DbCtx db() const;
    void mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone);

    ui::FiltroBaseContext m_ctx;
    bool m_rodando = false;
    bool m_marcando = false;
};

} // namespace bank::forms
