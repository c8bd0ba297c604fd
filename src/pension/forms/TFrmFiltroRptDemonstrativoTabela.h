#pragma once
// The filters of the yearly tables of the own pension scheme:
//  - TFrmFiltroRptDemonstrativoN11, "Demonstrativo Número 11": employer's contributions;
//  - TFrmFiltroRptDemonstrativoN12, "Demonstrativo Número 12": contributions withheld
//    (its "Data/Hora" and "Exibir Filtros" are kept between runs).
// OK computes the thirteen lines, then asks whether the paid amounts are to be
// typed: No previews with the paid column equal to the due one, Yes opens the
// entry form, which previews on each "&Confirmar".

#include "pension/Demonstrativos.h"
#include "pension/forms/TFrmContribRecolhida.h"
#include "pension/reports/TRptDemonstrativoContribuicoes.h"

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace pension::forms {

class TFrmFiltroRptDemonstrativoTabela : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptDemonstrativoTabela(ui::FiltroBaseContext context, reports::Demonstrativo qual, QString operador,
                                     QWidget* parent = nullptr);
    ~TFrmFiltroRptDemonstrativoTabela() override;

    QRadioButton* RGRegimeGeral = nullptr;   // " Regime Previdenciário ": "Regime Geral"
    QRadioButton* RGRegimeProprio = nullptr; // "Regime Próprio"
    ui::CampoData* dtaemissao = nullptr;     // "Data Emissão"
    QCheckBox* CBDataHOra = nullptr;         // "Data/Hora"
    QCheckBox* CBFiltros = nullptr;          // "Exibir Filtros"
    QLineEdit* EBanco = nullptr;             // " Banco "
    QProgressBar* GProg = nullptr;           // N11: the own scheme's base, line by line

    // The last table computed (each OK recomputes it from zero).
    const TabelaContribuicoes& tabela() const { return m_tabela; }

    // Where the report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;
    // Shows the entry form modally; by default exec().
    std::function<void(TFrmContribRecolhida&)> abrirEntrada;

protected:
    void BTNOKClick() override;

private:
    reports::CabecalhoDemonstrativo cabecalho();
    void previsualizar(const reports::DadosTabelaContribuicoes& d);

    reports::Demonstrativo m_qual;
    QString m_operador;
    TabelaContribuicoes m_tabela;
};

class TFrmFiltroRptDemonstrativoN11 : public TFrmFiltroRptDemonstrativoTabela
{
    Q_OBJECT
public:
    TFrmFiltroRptDemonstrativoN11(ui::FiltroBaseContext context, QString operador, QWidget* parent = nullptr)
        : TFrmFiltroRptDemonstrativoTabela(std::move(context), reports::Demonstrativo::N11, std::move(operador), parent)
    {
    }
};

class TFrmFiltroRptDemonstrativoN12 : public TFrmFiltroRptDemonstrativoTabela
{
    Q_OBJECT
public:
    TFrmFiltroRptDemonstrativoN12(ui::FiltroBaseContext context, QString operador, QWidget* parent = nullptr)
        : TFrmFiltroRptDemonstrativoTabela(std::move(context), reports::Demonstrativo::N12, std::move(operador), parent)
    {
    }
};

} // namespace pension::forms
