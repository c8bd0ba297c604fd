#pragma once
// "Afastamentos de Funcionários": the leaves of the bonds, with the bond's
// history of leaves below. Saving copies the bond's person and the type's
// description into the leave, refuses a start before the admission, writes
// the vacation-right and institute flags and checks the required fields.
// The institute box shows only for the types the institute may pay, for bonds
// of an own pension regime.

#include "registers/forms/TfrmCadastro.h"

#include "ui/DBGrid.h"

#include <QGroupBox>
#include <QPointer>

class QComboBox;

namespace ds {
class Dataset;
}

namespace leave::forms {

class TFrmAfast : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmAfast(registers::forms::RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmAfast() override;

    // The history of the current bond's leaves and its grid.
    ds::Dataset* historico() const { return m_historico; }
    ui::DBGrid* gridHistorico() const { return m_gridHistorico; }
    QGroupBox* grupoHistorico() const { return m_grupoHistorico; }
    // The institute box ("Receberá pelo Instituto de Previdência").
    QWidget* caixaInstituto() const;

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    // A row of the history chosen: the register shows that leave alone.
    void historicoEscolhido();

private:
    void exibeafastamento();
    void atualizaInstituto();
    void ajustaEstado();
    void dicasSefip(QComboBox* lista);
    QString matriculaAtual() const;

    ds::Dataset* m_historico = nullptr;
    QPointer<ui::DBGrid> m_gridHistorico;
    QPointer<QGroupBox> m_grupoHistorico;
    QPointer<QGroupBox> m_grupoDados;
};

} // namespace leave::forms
