#pragma once
// The record lines of the SIM files of the Ceará audit court, and the writing of a file.
//
// A line is a comma-separated list of fields, the record type first ("951" in double quotes),
// no comma after the last field. Every record type is a plain value struct and a pure function
// that turns it into its line; the conversions the court asks for (zero fill of codes, the
// accent fold of names, the mapped education level and sex...) are applied by that function,
// so one value always gives one line.
//
// The field kinds below are public: the pension-benefit records and the lines written from the
// integration tables build their own layouts from them.
//
//   sim::CampoSIM c;
//   c.texto(u"951"_s).texto(r.codmun).simples(r.versao) ... ;
//   const QString linha = c.linha();

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace sim {

// The competence a line is written for: year (four digits) and month (two digits), as text.
struct CompetenciaSIM
{
    QString ano;
    QString mes;
};

// Builds one line field by field.
class CampoSIM
{
public:
    // Text between double quotes; padded on the right with blanks to `largura` (a longer value
    // stays whole unless `cortar`, which keeps its first `largura` characters). A double quote
    // inside the value would end the field early: it is written as an apostrophe.
    CampoSIM& texto(const QString& valor, int largura = 0, bool cortar = false);
    // Text between double quotes, padded on the left with "0" to `largura`; never cut.
    CampoSIM& codigo(const QString& valor, int largura);
    // The value without quotes, padded on the left with "0" to `largura` (0: as given).
    CampoSIM& simples(const QString& valor, int largura = 0);
    // Only the first character of the value, between double quotes ("" when empty).
    CampoSIM& primeiraLetra(const QString& valor);
    // YYYYMMDD without quotes; a date value that holds no date is the zero date, 18991230.
    CampoSIM& data(const QDate& valor);
    // Year then month, without quotes.
    CampoSIM& competencia(const CompetenciaSIM& c);
    // Rounded to two decimals half away from zero, "." as decimal mark, padded with "0" to 13
    // characters (a longer value is written whole); a negative value has its sign first.
    CampoSIM& valor(sys::Currency v);
    // The same to 5 characters.
    CampoSIM& percentual(sys::Currency v);

    QString linha() const { return m_linha; }

private:
    void separar();
    void entreAspas(QStringView valor, int largura, QChar enchimento, bool aEsquerda);
    void semAspas(const QString& valor);

    QString m_linha; // the fields so far, separated by commas
    int m_campos = 0;
};

// Formats of the single fields, for the builders above and for the readers that compare them.
QString valorSIM(sys::Currency v, int largura);
QString dataSIM(const QDate& d);

// Record 951: a public agent of the municipality (file AP).
struct RegistroAP
{
    CompetenciaSIM comp;
    QString codmun, Versao, cod_org, Unid_orc, cpf, ingresso, tiporelacao, num_exped, tipo_exped;
    QDate data_exped;
    QString tipoamp, num_amp;
    QDate data_amp, data_publi_amp, data_posse;
    QString matricula, sit_func, reg_func, reg_prev, cbo, cargo, horas_sem, tipo_pis_pasep, pis_pasep, rg,
        org_emiss, t_eleitor, ecivil, g_instr, sexo, nome, mae, pai, ENDERECO, tel;
    QDate data_nasc;
    QString nr_dep;
};

// Record 952: the dismissal of an agent (file DS).
struct RegistroDS
{
    CompetenciaSIM comp;
    QString codmun, V_ORC, cod_org, Unid_orc, cpf, ingresso, tiporelacao, num_exped_posse, num_exped_deslig,
        tipo_deslig, t_exped_deslig;
    QDate data_exped_deslig, data_publi_deslig;
    QString cpf_pen, nome_pen, end_pen, tel_pen;
};

// Record 953: the re-entry of an agent (file RA).
struct RegistroRA
{
    CompetenciaSIM comp;
    QString CODMUN, VORC, COD_ORG, UNID_ORC, CPF, INGRESSO, TIPORELACAO, NUM_EXPED_POSSE, NUM_EXPED_DESLIG,
        NUM_EXPED_REING, TIPO_REING, TEXP_REING;
    QDate DATA_EXPED_REING, DATA_PUBLI_DESLIG;
    QString T_AMP_REING, NUM_AMP;
    QDate DATA_AMPARO, DATA_PUBLI_AMPARO;
};

// Records 954 (a remuneration item, file IR) and 955 (its extinction, file ER): one layout.
// The act fields are the decree of 954 and the norm of 955. The legal basis has one date,
// written twice (its date and its publication date).
struct RegistroItem
{
    CompetenciaSIM comp;
    QString municipio, cod_item, tipo_item, descricao_item, tipo_amp, num_amp;
    QDate data_amp;
    QString num_ato;
    QDate data_ato, data_pato;
    QString classe;
};

// Records 956 (a concession of an item to an agent, file CR) and 957 (its suspension, file SR).
struct RegistroConcessao
{
    CompetenciaSIM comp;
    QString municipio, versao, orgao, unid_org, Cpf, FIngresso, RelServPub, Num_Exped, CodItem, NUmExped_conc,
        TExpedConc;
    QDate DataExped, DaPubli;
};

// Record 958: payroll totals of one organ, budget unit and payroll type (file FP).
struct RegistroFP
{
    CompetenciaSIM comp;
    QString municipio, versao, orgao, unidade_orc, tipo;
    QDate emissao;
    QString datareferencia;
    sys::Currency valortotalproventos, valortotaldeducoes, valortotalextra, TOTAL_BASE_PM, TOTAL_PM, TOTAL_PAT_PM,
        TOTAL_PERC_PM, TOTAL_PERC_PAT_PM;
};

// Record 959: one item paid to one agent in one payroll (file AF).
struct RegistroAF
{
    CompetenciaSIM comp;
    QString municipio, versao, orgao, unidade_orc, tipo;
    QDate dataemissao;
    QString cpf, f_ingresso, trspublico, num_exped, coditem;
    sys::Currency valoritem;
    QString classe, CH_MENSAL;
};

QString SIM_AGP_MUNV2009(const RegistroAP& r);
QString SIM_DESLIG_AGPM(const RegistroDS& r);
QString SIM_REING_AGPM(const RegistroRA& r);
QString SIM_ITENSREM(const RegistroItem& r);
QString SIM_ER(const RegistroItem& r);
QString SIM_CONS_ITEMREM(const RegistroConcessao& r);
QString SIM_SUS_ITEMREM(const RegistroConcessao& r);
QString SIM_FOLHA(const RegistroFP& r);
QString SIM_AGP_FOLHA(const RegistroAF& r);

// "AP202403.CPF": the file code, the year, the month and ".CPF" (".RPP" for BS and PN).
QString nomeArquivoSIM(const QString& codigo, const QString& ano, const QString& mes);

// Writes the lines, each ended by CR LF, in Windows-1252, to `caminho`, replacing a file there
// only once the whole file is written (an empty list gives a file of zero bytes). A failure
// raises textfile::Error and leaves what was at `caminho` untouched.
void GeraArquivoSIM(const QStringList& linhas, const QString& caminho);

} // namespace sim
