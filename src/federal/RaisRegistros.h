#pragma once
// The records of the RAIS declaration: type 0 (who delivers it), type 1 (the
// establishment), one type 2 per declared bond and type 9 (the totals), each
// exactly 551 positions. Pure builders over value structs. A value longer than
// a field is cut to the field and reported (its field and text), so a long
// value never moves the fields after it.

#include "platform/system/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace federal::rais {

inline constexpr int kTamanhoLinha = 551;

// A value that did not fit its field and was cut.
struct Corte
{
    QString campo;
    QString valor;
};
using Cortes = QList<Corte>;

struct Tipo0
{
    QString numArq, cnpj, indSubArq, idEnd, cnpjResp;
    QString firmaResp, nomeLogResp, numLogResp, compResp, bairroResp, cepResp, codMunResp, nomeMunResp, ufResp;
    QString dddResp, telResp, emailResp, indRet, nomeResp;
    QDate dataGer;      // invalid: the date zero (eight zeros)
    QDate dataGerRet;   // invalid: the date zero (eight zeros)
};

struct Tipo1
{
    QString seqArq, cnpjEnt, indSubArq, nomeEnt, nomeLogEnt, numLogEnt, compLogEnt, bairroEnt, cepEnt, codMunEnt;
    QString nomeMunEnt, ufEnt, dddEnt, telEnt, emailEnt, cnae, concla, qtdeSocEnt, dBase;
    QString anoBase, portEmp, simples, indPat, patQtdeMe5, patQtdeMa5, patServProp, patAdmCoz, patRefConv;
    QString indFimAtiv;
    QDate dataFimAtiv;
    QString cnpjContriAssoc, cnpjContriSind, cnpjContriAssis, cnpjContriConf;
    sys::Currency valorContriAssoc, valorContriSind, valorContriAssis, valorContriConf;
    QString tipoPonto;
};

struct Tipo2
{
    QString seqArq, inscEnt, indSubArq, pisPasep, nomeEmp;
    QDate dataNasc;     // invalid: 30121899
    QString codNac, anoChegada, grauInstr, cpf, ctps, serieCtps;
    QDate dataAdmim;    // invalid: 30121899
    QString tAdmim;
    sys::Currency salContrat;
    QString tTrab, horasSemana, cbo, vinculo;
    QString codDeslig;  // empty with a dismissal date: "12"
    QDate dataDeslig;   // invalid: not dismissed
    std::array<sys::Currency, 12> meses{};
    sys::Currency pp13Salario;
    QString mesPp13Salario;
    sys::Currency pf13Salario;
    QString mesPf13Salario;
    QString raca, defFis, alvaraMenor;
    sys::Currency avisoPrevio;
    QString sexo;
    QString cod1Afast, dataIni1Afast, dataFim1Afast, cod2Afast, dataIni2Afast, dataFim2Afast;
    QString cod3Afast, dataIni3Afast, dataFim3Afast;
    int qtdeDiasAfast = 0;
    sys::Currency totalFerias, bancoDeHoras;
    int bancoDeHorasQtdeComp = 0;
    sys::Currency dissidioColetivo;
    int dissidioColetivoQtdeComp = 0;
    sys::Currency gratificacoes;
    int gratificacoesQtdeComp = 0;
    sys::Currency multaRecisoria;
    QString cnpj1Assoc;
    sys::Currency valor1Assoc;
    QString cnpj2Assoc;
    sys::Currency valor2Assoc;
    QString cnpj3Assoc;          // union dues
    sys::Currency valor3Assoc;
    QString cnpjAssis;
    sys::Currency valorAssis;
    QString cnpjConf;
    sys::Currency valorConf;
    QString codIbge;
    std::array<int, 12> horasExtras{};
    QString filSind;
};

struct Tipo9
{
    int seqArq = 0;
    QString cnpj, indSubArq;
    int qtdeT1 = 0;
    int qtdeT2 = 0;
};

// The lines, exactly 551 characters; a value that had to be cut is added to
// `cortes` when given. A character that the file's code page lacks is refused
// (textfile::FieldError).
QString tipo0(const Tipo0& r, Cortes* cortes = nullptr);
QString tipo1(const Tipo1& r, Cortes* cortes = nullptr);
QString tipo2(const Tipo2& r, Cortes* cortes = nullptr);
QString tipo9(const Tipo9& r, Cortes* cortes = nullptr);

// Maps of the bond's register to the declaration's codes.
// Race or colour: empty "9", "1" "2", "2" "4", "3" "6", "4" "8", "5" "1", else empty.
QString racaRais(const QString& racaCor);
// Education: the first two characters "01".."08" give "1".."8", "09".."12" give "9", else empty.
QString grauInstrucaoRais(const QString& grauInstrucao);
// Dismissal codes the declaration knows (10, 11, 12, 20, 21, 30, 31, 40, 50, 60, 62, 63, 64, 70, 76, 78, 80).
bool codigoDesligamentoRais(int codigo);

} // namespace federal::rais
