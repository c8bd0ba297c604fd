#pragma once
// "Cadastro de Eventos": the pay event with its incidence flags, its court
// rows (PA, RN) and, on its own page, the registered bases of a percentage
// event of base type 02.

#include "registers/forms/TfrmCadastro.h"

class QLineEdit;
class QPushButton;

namespace registers::forms {

class TfProventos : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfProventos(RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* CBECProv = nullptr;                  // the category, as the picker writes it
    QPushButton* BTNItensRemuneratorios = nullptr;  // CE only

    // Shows the event with this code (the search and the save use it).
    void mostrarEvento(const db::Value& codigo);

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;
    void BTNLocalizarClick() override;
    // The category picker.
    void escolherCategoria();

protected:
    void pageChanged(int pageIndex) override;
    // The category has no bound control: its picker's box names it in messages and takes the cursor.
    QWidget* controleDoCampo(const ds::Dataset& dataset, const QString& campo) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onBasePage() const;
    void exibeDados();
    void updateTipoBase();
    void loadCourtRows();
    void loadPairs(std::optional<std::int64_t> locate);
    bool salvarEvento();
    bool salvarBase();
    QString m_tipoBaseOutra;
    bool m_pa = false;
    bool m_rn = false;
    bool m_limpandoPA = false;
};

} // namespace registers::forms
