#pragma once
// The SIOPE file of one bimester: the education professionals' pay, one line per person,
// school, month and SIOPE source, with the base salary and the amounts paid from the sources
// mapped to the columns 10%, FUNDEB 40% and FUNDEB 60%.
//
// The run: the old file of the same name is deleted, both competences must exist and be
// closed, six checks of the registers run (any finding previews the critique report and
// nothing is written), then one set-based selection streams its lines into the file
// (UMalaDireta::GeraCSV2) under a temporary name, put in place only when complete.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace courts::siope {

inline const QString kTituloCriticas = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DO SIOPE");
inline const QString kInformeAnoBimestre = QStringLiteral("Informe os campos Ano e Bimestre.");
inline const QString kArquivoEmUso = QStringLiteral("Verifique se o arquivo está em uso.");

// The bimester of a year: its two months and its two competences ("201905").
struct Periodo
{
    QString ano;
    QString bimestre; // "01".."06"
    QString mes1, mes2;
    QString comp1() const { return ano + mes1; }
    QString comp2() const { return ano + mes2; }
};
// Empty months for a bimester that is not "01".."06".
Periodo periodo(const QString& ano, const QString& bimestre);

// The installation root, the IBGE code of the entity's municipality, "01_", the year, the
// bimester and ".CSV": <root>/999999901_201903.CSV.
QString nomeDoArquivo(const QString& raiz, const QString& ibge, const QString& ano, const QString& bimestre);

// Both competences have pay rows and are closed ("FECHADA", "ENQUADRADA" or "CONTABILIZADA");
// otherwise its message, box "Atenção", and false.
bool statusfolha(const FuncaoGeral::DbCtx& c, const Periodo& p);

// The six checks, in their order.
using Verificacao = std::function<void(data::ErrosExportacao&, data::AndamentoExportacao&)>;
Verificacao ValidaVinculos(const FuncaoGeral::DbCtx& c);
Verificacao ValidaLotacoes(const FuncaoGeral::DbCtx& c);
Verificacao ValidaSetores(const FuncaoGeral::DbCtx& c);
Verificacao ValidaFontes(const FuncaoGeral::DbCtx& c);
Verificacao ValidaCargos(const FuncaoGeral::DbCtx& c, const Periodo& p);
Verificacao ValidaVinculosFuncionario(const FuncaoGeral::DbCtx& c, const Periodo& p);
// Empties `erros`, runs all six; true when none found anything.
bool validainformacoes(const FuncaoGeral::DbCtx& c, const Periodo& p, data::ErrosExportacao& erros,
                       data::AndamentoExportacao& andamento);

// "EFETIVO", "TEMPORARIO", "PROFISSIONAL DA EDUCACAO EM ATIVIDADE ALHEIA A MDE", "OUTROS"
// for "1" to "4"; empty for anything else.
QString descSituacao(const QString& codigo);

// One line of the file, its fields in the file's order (texts cut to their widths).
struct LinhaSiope
{
    QString I = QStringLiteral("I");
    QString NUM, MES, CPF, NOME, ESCODIGO, ESDESCRICAO, CARGAHORARIA, TIPOCATEGORIA, DESCRICAOTIPOCATEGORIA,
        CATEGORIAPROFISSIONAL, DESCRICAOCATEGORIA, CODSITUACAO, DESCSITUACAO;
    sys::Currency SALARIOBASE, TOTAL60, TOTAL40, TOTAL10, TOTAL;
};
// The file's columns, in order.
QStringList colunasSiope();

// The selection of a bimester read forward: each row becomes its line (NUM counted from 0
// within each month). Holds one row at a time.
class SelecaoSiope
{
public:
    SelecaoSiope(const FuncaoGeral::DbCtx& c, const Periodo& p);
    ~SelecaoSiope();
    SelecaoSiope(const SelecaoSiope&) = delete;
    SelecaoSiope& operator=(const SelecaoSiope&) = delete;
    // The next line; false at the end.
    bool proxima(LinhaSiope& linha);
    // The number of lines of the selection (known once the first is read).
    qint64 total() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Lookups kept for the register screens: the budgetary credits of the person with the CPF in
// the competence (0 when none), and of the base-salary categories 'SB' and 'HL' (0,01 when
// none or zero).
sys::Currency geraValor(const FuncaoGeral::DbCtx& c, const QString& cpf, const QString& ano, const QString& mes);
sys::Currency geraSalarioBase(const FuncaoGeral::DbCtx& c, const QString& cpf, const QString& ano, const QString& mes);

enum class ResultadoSiope {
    Recusada,  // a field empty, the old file in use, a competence missing or open
    ComErros,  // the checks found something: the report, no file
    SemLinhas, // nothing selected: no file, no message
    Gerada,    // the file is in place
    Falhou,    // the file could not be written (reported)
};

struct SaidaSiope
{
    ResultadoSiope resultado = ResultadoSiope::Recusada;
    data::ErrosExportacao erros;
    qint64 linhas = 0;
};

struct ParametrosSiope
{
    QString ano;
    QString bimestre;
    QString arquivo; // nomeDoArquivo()
};

// The whole generation; messages go to c.env.mensagens, the findings to `mostrarErros`.
SaidaSiope gerar(const FuncaoGeral::DbCtx& c, const ParametrosSiope& p, data::AndamentoExportacao& andamento,
                 const std::function<void(const data::ErrosExportacao&)>& mostrarErros);

} // namespace courts::siope
