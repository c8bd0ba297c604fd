#pragma once
// The functional record: for each selected person, on a new page, the
// personal data, the dependants and every bond of the person that passes the
// bond filters, each bond with its structure, its court acts (Ceará
// installations), its vacations and its leaves; at the end of each person's
// section the closing block (declaration, signature, place and date, and the
// person's bar code) when asked for.
//
// The persons are read as the report prints them; their dependants, bonds,
// vacations and leaves come from one statement each for the whole run.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;

namespace reports_employees {

using data::ParRadio;

struct EscolhaFichaFuncional
{
    data::FiltroBaseEscolhas base; // competence, bond types, codes, advanced lists
    QString banco;
    int mesNascimento = 0; // 1..12; 0: any
    QDate admissaoIni, admissaoFim; // used only when both are valid
    QDate desligIni, desligFim;
    ParRadio processa = ParRadio::Nenhum;     // PROCESSA 'S' / 'N'
    ParRadio descontaInss = ParRadio::Nenhum; // PINSS 'N' / 'S'
    ParRadio descontaIrrf = ParRadio::Nenhum; // PIRRF 'N' / 'S'
    ParRadio aposentado = ParRadio::Nenhum;   // APOSENTADO 'S' / 'N'
    ParRadio calculaSF = ParRadio::Nenhum;    // NIVEL 'N' / 'S'
    ParRadio comConta = ParRadio::Nenhum;     // CONTRA_CHEQUE 'N' / 'S'
    ParRadio ativo = ParRadio::Nenhum;        // ATIVO 'S' / 'N', only with the basic filters
    bool apenasComFoto = false;
    // "1" or none: name; "2": person number; "3": the earliest admission of the
    // person's bonds; "4": the lowest appointment act number of the person's bonds.
    QString ordem;
};

// The filters that also choose the bonds listed under each person: the
// competence, the basic codes, the bank and the active pair (basic filters
// only), the radio pairs and the bond types. The advanced lists, the periods,
// the birth month and the budget unit restrict the persons only.
struct CopiasFiltroFicha
{
    data::SelecaoFuncionariosEscolhas vinculo;
    ParRadio descontaInss = ParRadio::Nenhum;
};
CopiasFiltroFicha copiasFiltro(const EscolhaFichaFuncional& e);

struct OpcoesFichaFuncional
{
    bool feriasOutraPagina = false; // "Imprimir Férias e Afastamento em outra página"
    bool codigoBarras = false;
    bool assinatura = false;
    bool semFerias = false; // "Não emitir dados de Férias"
};

// The persons chosen, one row per person. Raises data::FiltroBaseErro for a
// choice that cannot become a statement.
data::ConsultaSelecao consultaPessoasFicha(const EscolhaFichaFuncional& e);

// Texts of the record.
QString grauInstrucaoTexto(const QString& codigo);
QString estadoCivilTexto(const QString& estadoCivil);
QString nacionalidadeTexto(const QString& nacionalidade);
// The bar code's text: the name without accents, cut to 30, upper case, a blank and the CPF.
QString textoCodigoBarras(const QString& nome, const QString& cpf);

// The record's data read for the run: the persons (a cursor) and, in memory,
// their dependants, bonds, vacations and leaves.
struct DadosFichaFuncional
{
    report::DataSource pessoas;
    report::DataSource dependentes;
    report::DataSource vinculos;
    report::DataSource ferias;
    report::DataSource afastamentos;
};
DadosFichaFuncional lerFichaFuncional(const FuncaoGeral::DbCtx& c, const EscolhaFichaFuncional& e);

// The layout over `d` (which must outlive the layout).
report::Report definicaoFichaFuncional(const FuncaoGeral::DbCtx& c, const DadosFichaFuncional& d,
                                       const OpcoesFichaFuncional& o);
// The activity counted and the record laid out.
report::Document documentoFichaFuncional(const FuncaoGeral::DbCtx& c, const EscolhaFichaFuncional& e,
                                         const OpcoesFichaFuncional& o, const QString& usuario,
                                         report::PageStorage storage = report::PageStorage::Memory);

// "Ficha Funcional".
class TFrmFiltroRptFichaFuncional : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFichaFuncional(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QComboBox* CBBMES_NASC = nullptr;
    QDateEdit *DEINIADM = nullptr, *DEFIMADM = nullptr, *DeDemiIni = nullptr, *DeDemiFim = nullptr;
    QRadioButton *RBDescINSS = nullptr, *RBNotDescINSS = nullptr, *RbProcessa = nullptr, *RbNProcessa = nullptr,
                 *RBDescIRRF = nullptr, *RBNotDescIRRF = nullptr, *RBAposentado = nullptr, *RBNotAposentado = nullptr,
                 *RBCalculaSF = nullptr, *RBNotCalculaSF = nullptr, *RBComConta = nullptr, *RbNotComConta = nullptr,
                 *RBAtivo = nullptr, *RBINativo = nullptr;
    QCheckBox* CBFeriasAfastVerso = nullptr;
    QCheckBox* CBCodBarras = nullptr;
    QCheckBox* CBExibirAss = nullptr;
    QCheckBox* CBNaoEmitirDadosDeFerias = nullptr;
    QCheckBox* cbFuncFoto = nullptr;

    QString usuario;
    EscolhaFichaFuncional escolha() const;
    OpcoesFichaFuncional opcoes() const;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
