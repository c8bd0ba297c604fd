#pragma once
// "Contra - Cheque BB": the older form of the Banco do Brasil payslip file, with filter controls of
// its own (competence, bond types, basic filters by code with F2 searches) and the same records;
// its printed rows take the net-pay flag from the competence's event history. No menu opens it.

#include "bank/UContraChequeBB.h"
#include "bank/forms/GeracaoContraChequeBB.h"
#include "ui/TFrmFiltroBase.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmCCBB : public QDialog, public ControlesGeracaoCC
{
    Q_OBJECT

public:
    explicit TFrmCCBB(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EAno = nullptr;
    QComboBox* CbMes = nullptr;
    QComboBox* CBBMov = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QLineEdit* EFunc = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* EdtLotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* EdtCargo = nullptr;
    QLineEdit* EFonte = nullptr;
    QLabel* Lfunc = nullptr;
    QLabel* Lorgao = nullptr;
    QLabel* LLotacao = nullptr;
    QLabel* LDepto = nullptr;
    QLabel* LSetor = nullptr;
    QLabel* LCargo = nullptr;
    QLabel* LFonte = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancelar = nullptr;

    std::function<QString(const QString& proposto)> escolherArquivo;
    std::function<void()> escolherConta;
    // The F2 searches (tests replace it): the chosen value of `coluna` in `lista`, none when cancelled.
    std::function<std::optional<QString>(const QString& lista, const QString& coluna)> pesquisar;
    textfile::Output::Rename renomear;

    // The bond selection the filter controls make (over the pay rows F).
    data::CondicaoFiltro selecao() const;

    void BtnOkClick();
    void BtnProcurarClick();

    // Writes the lines of the three lists in order, each ended by CR LF; false when the file
    // cannot be written (nothing is left of it). No control calls it.
    static bool GeraArquivoCCBB(const QStringList& primeira, const QStringList& segunda, const QStringList& terceira,
                                const QString& caminho);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FuncaoGeral::DbCtx db() const;
    void mostrarNome(QLineEdit* edit);

    ui::FiltroBaseContext m_ctx;
    bool m_rodando = false;
};

} // namespace bank::forms
