#pragma once
// "Identificação da Entidade": the employing body and its sub-entities, the
// two logos and the yearly financial ceilings. Every save writes the
// constants the federal files expect; only one row may be the entity in use.

#include "registers/forms/EstruturaFormsSupport.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace registers::forms {

// Where the monthly employer rates are kept, shown beside the entity's rates.
inline const QString kAvisoAliquotasDoMes = QStringLiteral(
    "As alíquotas patronais digitadas aqui (INSS, RAT, FAP, outras entidades, patronal e fundo de reserva da "
    "previdência municipal) são o ponto de partida da primeira competência aberta. As de cada mês, que os "
    "relatórios e as guias usam, ficam em Utilitários > Tabelas > Alíquotas Patronais (FAP) e passam de um mês "
    "para o outro até serem mudadas lá.");


class TFEntidade : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFEntidade(RegisterEnv env, QWidget* parent = nullptr);

    // The picture file the operator chooses (tests replace the dialog); empty: cancelled.
    std::function<QString()> escolherArquivo;

    QLabel* logoEntidade() const { return m_logoEnt; }
    QLabel* logoInstituto() const { return m_logoIpm; }
    QPushButton* btnLogoEntidade() const { return m_btnLogoEnt; }
    QPushButton* btnLogoInstituto() const { return m_btnLogoIpm; }
    QComboBox* cbAnoTeto() const { return m_ano; }
    QLineEdit* edValorTeto() const { return m_valor; }
    QPushButton* btnAdicionarTeto() const { return m_adicionar; }
    QPushButton* btnExcluirTeto() const { return m_excluirTeto; }

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
    // The body's logo: loaded or erased and stored at once.
    void BtnLogoENTClick();
    // The institute's logo: loaded or erased while the entity is edited, stored by "&Salvar".
    void btnLogoIPMClick();
    void adicionarTeto();
    void excluirTeto();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* painelLogo(const QString& caption, QLabel*& image, QPushButton*& button, const QString& name);
    // Loads (the column is empty) or erases (it holds a picture) a logo; false when nothing changed.
    bool trocarLogo(const QString& field);
    void mostrarLogos();
    void localizarEntidadeEmUso();

    QLabel* m_logoEnt = nullptr;
    QLabel* m_logoIpm = nullptr;
    QPushButton* m_btnLogoEnt = nullptr;
    QPushButton* m_btnLogoIpm = nullptr;
    QWidget* m_painelEnt = nullptr;
    QWidget* m_painelIpm = nullptr;
    QComboBox* m_ano = nullptr;
    QLineEdit* m_valor = nullptr;
    QPushButton* m_adicionar = nullptr;
    QPushButton* m_excluirTeto = nullptr;
};

} // namespace registers::forms
