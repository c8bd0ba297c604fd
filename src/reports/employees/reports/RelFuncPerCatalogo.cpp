/*
 * Builds the list of fields a user can pick for the customised report and the FROM clause that
 * brings in the sources of the picked ones. Static rows become SELECT expressions, either a plain
 * column, a CASE that turns a stored code into words, or ready-made SQL, and the pay events follow
 * them as rows of their own. Each field carries a source alias, and that alias is the link between
 * the two halves: the aliases in use are first ordered so that a source stands before those
 * depending on it, then each is looked up in the join table. The dependency map, the join table
 * and the aliases of the field rows must therefore agree with one another. The tables are
 * constant, and the functions keep no other state between calls.
 */
#include "reports/employees/reports/RelFuncPerCatalogo.h"

#include <QHash>

namespace reports::employees {

namespace catalogo_rfp {

// One coded column and the words its codes stand for. The catalogue keys these by the field's
// column name, and caseDe turns one into a SELECT expression.
struct Decodificacao
{
    const char* coluna;     // the stored column (an expression for the first character)
    const char* resultado;  // the result's name
    // Decides whether the codes are written bare or in quotes, so that they are compared in the
    // column's own type: WHEN 1 for TURNO, WHEN 'M' for SEXO.
    bool inteiro;           // the stored value is a number
    // Code first, text second. Both go into the SQL as they stand, so neither may hold a single
    // quote.
    QList<QPair<QString, QString>> textos;
};

// Appends one WHEN per pair and names the result after the field. SEXO gives CASE FUNC.SEXO WHEN
// 'M' THEN 'MASCULINO' WHEN 'F' THEN 'FEMININO' END AS SEXO. There is no ELSE, so a stored code
// that is not in the list comes out as NULL and not as the raw code.
QString caseDe(const Decodificacao& d)
{
    QString s = QStringLiteral("CASE ") + QString::fromLatin1(d.coluna);
    for (const auto& t : d.textos) {
        const QString chave = d.inteiro ? t.first : u'\'' + t.first + u'\'';
        s += QStringLiteral(" WHEN %1 THEN '%2'").arg(chave, t.second);
    }
    return s + QStringLiteral(" END AS ") + QString::fromLatin1(d.resultado);
}

// Splits each "code:text" at its first colon, so "01:ANALFABETO" becomes the pair 01 and
// ANALFABETO, and a text may itself hold further colons. An entry without a colon would give the
// whole string as both code and text, because left(-1) and mid(0) each return all of it.
QList<QPair<QString, QString>> pares(std::initializer_list<const char*> lista)
{
    QList<QPair<QString, QString>> out;
    for (const char* p : lista) {
        // The literals hold accented letters, so they are read as UTF-8; Latin-1 would garble
        // texts such as VIÚVO(A).
        const QString s = QString::fromUtf8(p);
        const qsizetype at = s.indexOf(u':');
        out << qMakePair(s.left(at), s.mid(at + 1));
    }
    return out;
}

// Gives the table name shown with a field; the SQL does not use it, since montarFrom takes its
// table names from joins(). Several aliases may share one table, as MUN and NASC do for MUNICIPIO.
// An alias that is not listed gives an empty string.
QString tabelaDe(const QString& alias)
{
    static const QHash<QString, QString> t = {
        {"VF", "VINCULOS_FUNCIONARIO"}, {"FUNC", "FUNCIONARIO"}, {"MUN", "MUNICIPIO"}, {"NASC", "MUNICIPIO"},
        {"CS", "CURSO"}, {"ES", "ESPECIALIZACAO"}, {"ORG", "ORGAO"}, {"CAR", "CARGOS"}, {"CCOM", "CARGOS"},
        {"DEP", "DEPARTAMENTO"}, {"FON", "FONTE"}, {"SETOR", "SETOR"}, {"LOT", "LOTACAO"}, {"VINC", "VINCULOS"},
        {"FT", "FUNCIONARIO_TCMCE"}, {"CLNIV", "CLASSES"}, {"REM", "REMUNERACAO"}, {"SLIQ", "SAL_LIQUIDO"},
        {"SBRUTO", "SAL_BRUTO"}, {"VG", "VIEW_GPM_DADOS"}, {"VGD", "VIEW_GPM_DADOS"}, {"NIV_SAL", "NIVEL_SALARIO"},
        {"CB", "CBO"}, {"BENRPPS", "BENEFICIO_RPPS"}, {"VFP", "VINC_FUNC_SAGRESPA"}, {"SFP", "SIT_FUNC_SAGRESPA"},
    };
    return t.value(alias);
}

} // namespace catalogo_rfp
using namespace catalogo_rfp;

// Works in two passes with one running number: first the fixed rows, then the events. The number
// of a field is thus its position, and inserting or removing a fixed row renumbers each later row
// and all the events, so numbers kept elsewhere would point to other fields. Appending a fixed row
// still moves the events.
QList<CampoCatalogo> catalogo(const QList<Evento>& eventos)
{
    // Shared by the appointment and the re-entry support fields, TIPO_AMPARO and TIPO_AMP_REING,
    // so a change here alters both.
    const QList<QPair<QString, QString>> amparo =
        pares({"J:DECISÃO JUDICIAL", "M:LEI MUNICIPAL", "E:LEI ESTADUAL", "F:LEI FEDERAL", "G:CLT",
               "C:CONSTITUIÇÃO FEDERAL"});
    // Shared by the three issue-type fields: appointment, dismissal and re-entry.
    const QList<QPair<QString, QString>> expedicao = pares({"A:ATO", "D:DECRETO", "P:PORTARIA", "C:CONTRATO"});
    // Keyed by the column name of the field row, not by the stored column: RELACAO_FUNCIONAL reads
    // FT.REG_FUNC. Every row marked "#" below needs an entry here under exactly the same name.
    // ESTADO_CIVIL compares just the first character, so a longer stored value such as a whole
    // word is still decoded by its initial.
    const QHash<QString, Decodificacao> dec = {
        {"ESTADO_CIVIL",
         {"SUBSTRING(FUNC.ESTADO_CIVIL FROM 1 FOR 1)", "ESTADO_CIVIL", false,
          pares({"S:SOLTEIRO(A)", "C:CASADO(A)", "V:VIÚVO(A)", "J:SEPARADO JUDICIALMENTE", "D:DIVORCIADO(A)",
                 "E:UNIÃO ESTÁVEL"})}},
        {"GRAU_INSTRUCAO",
         {"FUNC.GRAU_INSTRUCAO", "GRAU_INSTRUCAO", false,
          pares({"01:ANALFABETO", "02:ENSINO INFANTIL INCOMPLETO", "03:ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4ª SÉRIE",
                 "04:ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8ª SÉRIE", "05:ENSINO FUNDAMENTAL", "06:ENSINO MÉDIO INCOMPLETO",
                 "07:ENSINO MÉDIO", "08:SUPERIOR INCOMPLETO", "09:SUPERIOR COMPLETO"})}},
        {"SEXO", {"FUNC.SEXO", "SEXO", false, pares({"M:MASCULINO", "F:FEMININO"})}},
        {"TURNO",
         {"VF.TURNO", "TURNO", true,
          pares({"1:MANHÃ", "2:TARDE", "3:NOITE", "4:MANHÃ/TARDE", "5:TARDE/NOITE", "6:NOITE/MANHÃ"})}},
        {"FORMA_INGRESSO",
         {"FT.F_INGRESSO", "FORMA_INGRESSO", false,
          pares({"C:CARGO EFETIVO", "M:EMPREGO PÚBLICO", "N:CARGO COMISSIONADO", "T:CONTRATO POR TEMPO DETERMINADO",
                 "R:REGIME ESPECIAL", "D:CONTRATO TEMPORÁRIO(AUTÔNOMOS)", "G:ESTÁGIO OU BOLSA", "E:ELEIÇÃO",
                 "P:BENEFICIÁRIO DE PENSÃO", "V:CONVÊNIO", "S:CARGO POLÍTICO ADMINISTRATIVO"})}},
        {"RELACAO_FUNCIONAL",
         {"FT.REG_FUNC", "RELACAO_FUNCIONAL", false,
          pares({"E:ESTATUTÁRIO", "C:CELETISTA", "A:ADMINISTRATIVO ESPECIAL", "P:POLÍTICO-ADMINISTRATIVO",
                 "L:LICITATÓRIO", "R:REGULAMENTAÇÃO MUNICIPAL"})}},
        {"REG_PREV", {"FT.REG_PREV", "REG_PREV", false, pares({"G:GERAL", "P:PROPRIO"})}},
        {"SITUCAO_FUNCIONAL",
         {"FT.SIT_FUNC", "SITUCAO_FUNCIONAL", false, pares({"1:ATIVO", "2:INATIVO", "3:PENSIONISTA"})}},
        {"TIPO_REINGRESSO",
         {"FT.TIPORA", "TIPO_REINGRESSO", false,
          pares({"I:REINTEGRACAO", "C:RECONDUCAO", "V:REVERSAO", "R:READMISSAO", "A:APROVEITAMENTO",
                 "F:REINCLUSÃO DE BENEFÍCIO"})}},
        {"TIPO_AMP_REING", {"FT.T_AMP_RA", "TIPO_AMP_REING", false, amparo}},
        {"TIPO_AMPARO", {"FT.TIPO_AMPARO", "TIPO_AMPARO", false, amparo}},
        {"TIPO_DESLIG",
         {"FT.TIPO_DESLIG", "TIPO_DESLIG", false,
          pares({"A:APOSENTADORIA", "O:MORTE", "D:DEMISSAO", "E:EXONERACAO", "I:DISPENSA", "F:FIM DO CONTRATO",
                 "X:EXTINÇÃO DO CARGO", "M:FIM DO MANDATO ELETIVO", "P:PERDA DO CARGO ELETIVO",
                 "T:EXTINÇÃO DO MANDATO", "R:RENÚNCIA DO MANDATO", "C:CASSAÇÃO", "B:PERDA DE BENEFÍCIO",
                 "V:RESCISÃO OU CONCLUSÃO DE CONVÊNIO", "S:CARGO POLÍTICO ADMINISTRATIVO"})}},
        {"TIPO_EXPED_NOMEACAO", {"FT.TIPO_EXPED", "TIPO_EXPED_NOMEACAO", false, expedicao}},
        {"TIPO_EXPED_DESLIG", {"FT.TIPO_EXPED_DESLIG", "TIPO_EXPED_DESLIG", false, expedicao}},
        {"TIPO_EXPED_RA", {"FT.TIPO_EXPED_RA", "TIPO_EXPED_RA", false, expedicao}},
        {"TIPO_REL_SERV_PUBLIC",
         {"FT.TR_SERV_PUBLICO", "TIPO_REL_SERV_PUBLIC", false,
          pares({"J:CARGO EFETIVO", "M:EMPREGO PÚBLICO", "E:CARGO COMISSIONADO", "L:CARGO ELETIVO",
                 "F:ESTAGIÁRIO OU BOLSISTA", "H:PRESTAÇÃO DE SERVIÇOS (CONTRATOS)", "I:REGIME ESPECIAL",
                 "P:PENSIONISTA", "V:CONVENIADO", "S:CARGO POLÍTICO ADMINISTRATIVO"})}},
    };

    // display, campo, expression ("" alias.campo, "#" decoded), tipo, tamanho, alias
    struct Linha
    {
        // Title with accents, so it is converted as UTF-8, while the plain ASCII members are
        // converted as Latin-1.
        const char* display;
        // Serves three purposes: the column name in the result, the column read from the alias
        // when the expression is empty, and the key into the decoding table for "#".
        const char* campo;
        // When SQL is written out here, its result name has to match the column name of the row,
        // as in CS.NOME AS NOME_CURSO, because the reader looks the value up by that name. An
        // expression that uses today's date should write current_date in lower case, since
        // montarConsulta replaces that exact spelling with the end of the month.
        const char* expr;
        const char* tipo;
        int tamanho;
        // Must be an alias that joins() knows, or VF itself; with an unknown one the SELECT would
        // name a source that montarFrom never adds.
        const char* alias;
    };
    // The order of these rows sets the catalogue numbers, starting at 1 with MATRICULA.
    static const Linha linhas[] = {
        {"Matrícula", "MATRICULA", "", "STRING", 70, "VF"},
        {"Nome", "NOME", "", "STRING", 300, "FUNC"},
        {"Mãe", "MAE", "", "STRING", 300, "FUNC"},
        {"Pai", "PAI", "", "STRING", 300, "FUNC"},
        {"CPF", "CPF", "", "STRING", 100, "FUNC"},
        {"PIS/PASEP", "PIS_PASEP", "", "STRING", 100, "FUNC"},
        {"Tipo PIS/PASEP", "TIPO_PIS_PASEP", "", "STRING", 30, "FUNC"},
        {"Tít. Eleitor", "T_ELEITOR", "", "STRING", 150, "FUNC"},
        {"Z. Eleitoral", "ZONA_ELEITORAL", "", "STRING", 60, "FUNC"},
        {"S. Eleitoral", "SECAO_ELEITORAL", "", "STRING", 60, "FUNC"},
        {"Nascimento", "DATANASC", "", "DATE", 100, "FUNC"},
        {"RG", "RG", "", "STRING", 150, "FUNC"},
        {"Órg. Emiss. RG", "ORG_EMISSOR", "", "STRING", 80, "FUNC"},
        {"Dta. Emiss. RG", "DATA_EMISS_RG", "", "STRING", 80, "FUNC"},
        {"CTPS", "CTPS", "", "STRING", 100, "FUNC"},
        {"Série CTPS", "SERIE_CTPS", "", "STRING", 50, "FUNC"},
        {"UF CTPS", "UF_CTPS", "", "STRING", 50, "FUNC"},
        {"Est. Civil", "ESTADO_CIVIL", "#", "STRING", 150, "FUNC"},
        {"Gr. Instrução", "GRAU_INSTRUCAO", "#", "STRING", 150, "FUNC"},
        {"Sexo", "SEXO", "#", "STRING", 60, "FUNC"},
        {"Rua", "RUA", "", "STRING", 300, "FUNC"},
        {"Número", "NRUA", "", "STRING", 50, "FUNC"},
        {"Bairro", "BAIRRO", "", "STRING", 150, "FUNC"},
        {"Complemento", "COMPLEMENTO", "", "STRING", 300, "FUNC"},
        {"Cidade", "NOME_MUNICIPIO", "", "STRING", 300, "MUN"},
        {"UF", "COD_UF", "", "STRING", 40, "MUN"},
        {"Telefone 1", "TELEFONE1", "", "STRING", 80, "FUNC"},
        {"Telefone 2", "TELEFONE2", "", "STRING", 80, "FUNC"},
        {"Nr. Conselho", "POREM", "", "STRING", 150, "FUNC"},
        {"Cód. Curso", "ID_CURSO", "", "INTEGER", 60, "FUNC"},
        {"Idade", "IDADE", "(SELECT * FROM CALCULA_IDADE(func.datanasc,current_date)) IDADE", "INTEGER", 40, "FUNC"},
        {"Curso", "NOME_CURSO", "CS.NOME AS NOME_CURSO", "STRING", 200, "CS"},
        {"Cód. Especialização", "ID_ESPECIALIZACAO", "", "INTEGER", 60, "FUNC"},
        {"Especialização", "NOME_ESPEC", "ES.NOME AS NOME_ESPEC", "STRING", 200, "ES"},
        {"Cônjuge", "NOMECONJUGE", "FUNC.NOMECONJUGE AS NOMECONJUGE", "STRING", 150, "FUNC"},
        {"CEP", "CEP", "", "STRING", 71, "FUNC"},
        {"C. Hor. Mensal", "HORAS_TRAB", "CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC,0) AS INTEGER) AS HORAS_TRAB",
         "INTEGER", 200, "VF"},
        {"Cód. Órgão", "ORGAO", "", "INTEGER", 20, "VF"},
        {"Órgão", "NORGAO", "ORG.NOME NORGAO", "STRING", 300, "ORG"},
        {"Cód. Cargo", "CARGO", "", "INTEGER", 20, "VF"},
        {"Cargo", "NCARGO", "CAR.NOME NCARGO", "STRING", 300, "CAR"},
        {"Cód. Depto.", "DEPARTAMENTO", "", "INTEGER", 20, "VF"},
        {"Depto.", "NDEPTO", "DEP.NOME AS NDEPTO", "STRING", 300, "DEP"},
        {"Cód. Fonte", "FONTE", "", "INTEGER", 20, "VF"},
        {"Fonte", "NFONTE", "FON.NOME NFONTE", "STRING", 300, "FON"},
        {"Cód. Setor", "SETOR", "", "INTEGER", 20, "VF"},
        {"Setor", "NSETOR", "SETOR.NOME NSETOR", "STRING", 300, "SETOR"},
        {"Admissão", "DAT_ADMISS", "", "DATE", 80, "VF"},
        {"Dta. Deslig", "DATA_DESLIG", "", "DATE", 100, "VF"},
        {"Turno", "TURNO", "#", "STRING", 100, "VF"},
        {"Dta. Ini. Cont. Temp", "DTA_INI_CONTR_TEMP", "", "DATE", 100, "VF"},
        {"Dta. Fim Cont. Temp", "DTA_FIM_CONTR_TEMP", "", "DATE", 100, "VF"},
        {"Banco", "BANCO", "", "STRING", 30, "VF"},
        {"Conta", "CONTA", "", "STRING", 150, "VF"},
        {"Agência", "AGENCIA", "", "STRING", 150, "VF"},
        {"INSS Outro", "INSS_OUTRO", "", "STRING", 100, "VF"},
        {"C. Hor. Semanal", "HORA_SEM", "", "INTEGER", 30, "VF"},
        {"Assinatura", "ASSINATURA", "CAST('' AS VARCHAR(1)) AS ASSINATURA", "STRING", 300, "VF"},
        {"Lotação", "NLOTA", "LOT.NOME NLOTA", "STRING", 300, "LOT"},
        {"Cód. Vínculo", "VINCULO", "", "INTEGER", 50, "VF"},
        {"Anos Serviço", "ANOS_SERVICO", "DateDiff(Year, vf.dat_admiss,current_date ) ANOS_SERVICO", "INTEGER", 30,
         "VF"},
        {"Cód. Nív. Sal.", "CD_NIVSAL", "", "INTEGER", 20, "VF"},
        {"Vínculo", "VNOME", "VINC.NOME VNOME", "STRING", 150, "VINC"},
        {"Dta. Amp. Reing", "DATA_AMP_RA", "", "DATE", 100, "FT"},
        {"Dta. Amp. Nom.", "DATA_AMPARO", "", "DATE", 100, "FT"},
        {"Dta. Exped. Nom.", "DATA_EXPED", "", "DATE", 100, "FT"},
        {"Dta. Exped. Deslig.", "DATA_EXPED_DESLIG", "", "DATE", 100, "FT"},
        {"Dta. Exped. Reing.", "DATA_EXPED_RA", "", "DATE", 100, "FT"},
        {"Dta. Posse", "DATA_POSSE", "", "DATE", 100, "FT"},
        {"Dta. Publi Amp.", "DATA_PUBLI_AMPARO", "", "DATE", 100, "FT"},
        {"Dta. Publi Deslig.", "DATA_PUBLI_DESLIG", "", "DATE", 100, "FT"},
        {"Publi. Exp. Reing.", "DATA_PUBLI_EXPED_RA", "", "DATE", 100, "FT"},
        {"Publi. Reing.", "DATA_PUBLI_RA", "", "DATE", 100, "FT"},
        {"Forma Ingresso", "FORMA_INGRESSO", "#", "STRING", 100, "FT"},
        {"Nr. Amp. Reing", "NUM_AMP_RA", "", "STRING", 100, "FT"},
        {"Nr. Amp. Nom.", "NUM_AMPARO", "", "STRING", 100, "FT"},
        {"Nr. Exped. Nom.", "NUM_EXPED", "", "STRING", 100, "FT"},
        {"Nr. Exped. Deslig.", "NUM_EXPED_DESLIG", "", "STRING", 100, "FT"},
        {"Nr. Exped. Reing", "NUM_EXPED_RA", "", "STRING", 100, "FT"},
        {"Relação Funcional", "RELACAO_FUNCIONAL", "#", "STRING", 150, "FT"},
        {"Regime Previdenciário", "REG_PREV", "#", "STRING", 150, "FT"},
        {"Situação Funcional", "SITUCAO_FUNCIONAL", "#", "STRING", 150, "FT"},
        {"Tipo de Reingresso", "TIPO_REINGRESSO", "#", "STRING", 150, "FT"},
        {"Tipo Amp. Reing.", "TIPO_AMP_REING", "#", "STRING", 150, "FT"},
        {"Tipo Amp Nomeação", "TIPO_AMPARO", "#", "STRING", 150, "FT"},
        {"Tipo de Desligamento", "TIPO_DESLIG", "#", "STRING", 150, "FT"},
        {"Tipo Exped. Nomeação", "TIPO_EXPED_NOMEACAO", "#", "STRING", 150, "FT"},
        {"Tipo Exped. Deslig.", "TIPO_EXPED_DESLIG", "#", "STRING", 150, "FT"},
        {"Tipo Exped. Reing", "TIPO_EXPED_RA", "#", "STRING", 150, "FT"},
        {"Tipo Rel. C/Serv Público", "TIPO_REL_SERV_PUBLIC", "#", "STRING", 150, "FT"},
        {"Num Exped Comiss.", "NUM_EXP_CCOMISS", "", "STRING", 150, "FT"},
        {"Dta Exped Comiss.", "DTA_EXP_CCOMISS", "", "DATE", 150, "FT"},
        {"Tipo Exped Comiss.", "TIPO_EXP_CCOMISS", "", "STRING", 150, "FT"},
        {"Cód. Cargo 2", "FUNCOD", "VF.FUNCAO AS FUNCOD", "STRING", 100, "VF"},
        {"Desc. Cargo 2", "CCOM", "CCOM.NOME CCOM", "STRING", 300, "CCOM"},
        {"Classe", "CLNIV", "CLNIV.NOME CLNIV", "STRING", 300, "CLNIV"},
        {"Remuneração", "REMUNERACAO", "", "CURRENCY", 100, "REM"},
        {"Sal. Líquido", "SAL_LIQUIDO", "", "CURRENCY", 100, "SLIQ"},
        {"Sal. Bruto", "SAL_BRUTO", "", "CURRENCY", 100, "SBRUTO"},
        {"Base PM", "VALOR", "", "CURRENCY", 100, "VG"},
        {"Base PM 13º", "VALOR", "", "CURRENCY", 100, "VGD"},
        {"Naturalidade", "NOME_MUNICIPIO", "", "STRING", 300, "NASC"},
        {"Ano Primeiro Emprego", "ANOADIMISS", "", "STRING", 60, "FUNC"},
        {"Categoria", "CATEGORIA", "", "INTEGER", 50, "VINC"},
        {"Desc. Nível", "NIVEL_REF", "NIV_SAL.REF NIVEL_REF", "STRING", 300, "NIV_SAL"},
        {"Sal. Nível", "SALARIO", "NIV_SAL.SALARIO SALARIO", "STRING", 100, "NIV_SAL"},
        {"Email", "EMAIL", "FUNC.email", "STRING", 60, "FUNC"},
        {"CBO", "NCBO", "CB.ID_CBO NCBO", "STRING", 300, "CB"},
        {"Tipo de Beneficiário", "TPBENEFICIARIO", "", "STRING", 150, "BENRPPS"},
        {"Tipo de Benefício", "TPBENEFICIO", "", "STRING", 150, "BENRPPS"},
        {"Data da Concessão", "DTCONSBENEF", "", "DATE", 150, "BENRPPS"},
        {"Nº Acórdão", "NUMACORDAO", "", "STRING", 150, "BENRPPS"},
        {"Nr. Processo (EContas)", "NUMPROCESSTCMPA", "", "STRING", 150, "VFP"},
        {"Situação Funcional (EContas)", "SIT_FUNC_PA_DESC", "SFP.DESCRICAO AS SIT_FUNC_PA_DESC", "STRING", 200, "SFP"},
    };
    // The number goes up before it is stored, so the row at position i carries i + 1. The direct
    // lookup in campoPorIndice relies on this.
    QList<CampoCatalogo> out;
    int indice = 0;
    for (const Linha& l : linhas) {
        CampoCatalogo c;
        c.alias = QString::fromLatin1(l.alias);
        c.tabela = tabelaDe(c.alias);
        c.campo = QString::fromLatin1(l.campo);
        const QString expr = QString::fromUtf8(l.expr);
        // Three cases: an empty expression gives alias and column, so MATRICULA becomes
        // VF.MATRICULA; "#" gives the CASE built from the decoding table; anything else is used as
        // written. A "#" row with no decoding entry would get a default one and yield a CASE
        // without column or branches, which the database rejects.
        if (expr.isEmpty())
            c.campoSql = c.alias + u'.' + c.campo;
        else if (expr == QLatin1String("#"))
            c.campoSql = caseDe(dec.value(c.campo));
        else
            c.campoSql = expr;
        c.display = QString::fromUtf8(l.display);
        c.tipo = QString::fromLatin1(l.tipo);
        c.tamanho = l.tamanho;
        c.indice = ++indice;
        out << c;
    }
    // Events get no SELECT expression. montarConsulta leaves them out of its column list for that
    // reason, and montarFrom finds no join under PROV, so their values do not come from the main
    // statement.
    for (const Evento& e : eventos) {
        CampoCatalogo c;
        c.tabela = QStringLiteral("PROVENTOS");
        c.alias = QStringLiteral("PROV");
        // The prefix must stay three characters long, because codigoEvento() gets the code back by
        // dropping the first three: code 0012 is stored as EVE0012. The code is trimmed so that
        // padding does not end up in the column name.
        c.campo = QStringLiteral("EVE") + e.codigo.trimmed();
        // Cut to 30 characters in all, code and dash included: with the code 0012 there is room
        // for 25 characters of the name.
        c.display = (e.codigo.trimmed() + u'-' + e.nome.trimmed()).left(30);
        c.tipo = QStringLiteral("CURRENCY");
        c.tamanho = 300;
        c.indice = ++indice;
        out << c;
    }
    return out;
}

// Returns a copy of the row, or nothing when the number does not occur in the list. Zero and
// negative numbers fail the range test and then match no row made by catalogo.
std::optional<CampoCatalogo> campoPorIndice(const QList<CampoCatalogo>& cat, int indice)
{
    // In a complete catalogue number n sits at position n - 1, so this answers without a search.
    // The number is still compared, because the caller may pass a filtered or reordered list.
    if (indice >= 1 && indice <= cat.size() && cat[indice - 1].indice == indice)
        return cat[indice - 1];
    // Reached for lists that are not in catalogue order, and for numbers that are not there at
    // all.
    for (const CampoCatalogo& c : cat)
        if (c.indice == indice)
            return c;
    return std::nullopt;
}

// The first two rows are read by position in montarFrom, as the base table and the monthly bond
// row, so they must stay first and in this order. An alias may have two rows, such as CAR in J03
// and J18: one hangs on the bond's present data (VF), the other on the data of the chosen month
// (VFF). The VF row has to come before its VFF twin, since without a competence the first match
// wins.
const QList<JoinCatalogo>& joins()
{
    // A condition that names an alias other than VF or VFF also needs an entry in the dependency
    // map of aliasesEmUso; filling in the parent column here is not enough. J17 shows this: its
    // condition names FUNC though its parent is blank, and the map is what brings FUNC in.
    static const QList<JoinCatalogo> j = {
        {"PAI", "VINCULOS_FUNCIONARIO VF", "VF", ""},
        {"FOL", "LEFT JOIN VINC_FUNC_FOLHA VFF ON VFF.MATRICULA = VF.MATRICULA", "VFF", ""},
        {"J01", "LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA ", "FT", ""},
        {"J02", "LEFT JOIN SALARIO_BASE SB ON SB.MATRICULA = VF.MATRICULA", "SB", "VF"},
        {"J03", "LEFT JOIN CARGOS CAR  ON CAR.CODIGO = VF.CARGO", "CAR", "VF"},
        {"J04", "LEFT JOIN ORGAO ORG   ON ORG.CODIGO = VF.ORGAO", "ORG", "VF"},
        {"J05", "LEFT JOIN SETOR    ON SETOR.CODIGO = VF.SETOR", "SETOR", "VF"},
        {"J06", "LEFT JOIN LOTACAO LOT ON LOT.CODIGO = VF.LOTACAO", "LOT", "VF"},
        {"J07", "LEFT JOIN FONTE FON  ON FON.CODIGO = VF.FONTE", "FON", "VF"},
        {"J08", "LEFT JOIN DEPARTAMENTO DEP ON DEP.CODIGO = VF.DEPARTAMENTO", "DEP", "VF"},
        {"J09", "LEFT JOIN VINCULOS VINC ON VINC.CODIGO = VF.VINCULO", "VINC", "VF"},
        {"J10", "LEFT JOIN NIVEL_SALARIO NIV_SAL ON NIV_SAL.CODIGO = VF.CD_NIVSAL", "NIV_SAL", "VF"},
        {"J11", "LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA", "FUNC", "VF"},
        {"J12", "LEFT JOIN MUNICIPIO MUN ON  MUN.COD_IBGE = FUNC.COD_IBGE", "MUN", "VF"},
        {"J13", "LEFT JOIN CARGOS CCOM ON  VF.FUNCAO = CCOM.CODIGO", "CCOM", "VF"},
        {"J14",
         "LEFT JOIN REMUNERACAO REM  ON  VF.MATRICULA = REM.MATRICULA AND REM.ANO = VFF.ANO_REF AND REM.MES = "
         "VFF.MES_REF AND REM.TIPOFOLHA = VFF.TIPOFOLHA",
         "REM", ""},
        {"J15",
         "LEFT JOIN SAL_LIQUIDO SLIQ  ON  SLIQ.MATRICULA = VF.MATRICULA AND SLIQ.ANO = VFF.ANO_REF AND SLIQ.MES = "
         "VFF.MES_REF AND SLIQ.TIPOFOLHA = VFF.TIPOFOLHA",
         "SLIQ", ""},
        {"J16",
         "LEFT JOIN SAL_BRUTO SBRUTO  ON  SBRUTO.MATRICULA = VF.MATRICULA AND SBRUTO.ANO = VFF.ANO_REF AND "
         "SBRUTO.MES = VFF.MES_REF AND SBRUTO.TIPOFOLHA = VFF.TIPOFOLHA",
         "SBRUTO", ""},
        {"J17", "LEFT JOIN MUNICIPIO NASC ON  NASC.COD_IBGE = FUNC.CD_NATURALIDADE", "NASC", ""},
        {"J18", "LEFT JOIN CARGOS CAR  ON CAR.CODIGO = VFF.CD_CARGO", "CAR", "VFF"},
        {"J19", "LEFT JOIN ORGAO ORG   ON ORG.CODIGO = VFF.CD_ORGAO", "ORG", "VFF"},
        {"J20", "LEFT JOIN SETOR    ON SETOR.CODIGO = VFF.CD_SETOR", "SETOR", "VFF"},
        {"J21", "LEFT JOIN LOTACAO LOT ON LOT.CODIGO = VFF.CD_LOTA", "LOT", "VFF"},
        {"J22", "LEFT JOIN FONTE FON  ON FON.CODIGO = VFF.CD_FONTE", "FON", "VFF"},
        {"J23", "LEFT JOIN DEPARTAMENTO DEP ON DEP.CODIGO = VFF.CD_DEPTO", "DEP", "VFF"},
        {"J24", "LEFT JOIN VINCULOS VINC ON VINC.CODIGO = VF.VINCULO", "VINC", "VFF"},
        {"J25", "LEFT JOIN CURSO CS  ON  CS.ID = FUNC.ID_CURSO", "CS", ""},
        {"J26", "LEFT JOIN ESPECIALIZACAO ES  ON  ES.ID = FUNC.ID_ESPECIALIZACAO", "ES", ""},
        {"J27", "LEFT JOIN FOLHA FOL ON  FOL.MATRICULA = VF.MATRICULA", "FOL", ""},
        {"J28", "LEFT JOIN CLASSES CLCAR ON  CAR.CD_CLASSE = CLCAR.CODIGO", "CLCAR", "VFF"},
        {"J29", "LEFT JOIN CLASSES CLNIV ON  NIV_SAL.CD_CLASSE = CLNIV.CODIGO", "CLNIV", "VF"},
        {"J30", "LEFT JOIN BENEFICIO_RPPS BENRPPS ON BENRPPS.MATRICULA = VF.MATRICULA", "BENRPPS", "VF"},
        {"J31", "LEFT JOIN CBO CB ON CB.ID_CBO = CAR.CBO  ", "CB", "CAR"},
        {"J32",
         "LEFT JOIN VIEW_DADOS_GPM VG ON  VFF.MATRICULA = VG.MATRICULA AND VG.ANO_REF = VFF.ANO_REF AND VG.MES_REF = "
         "VFF.MES_REF AND VG.TIPOFOLHA = VFF.TIPOFOLHA AND VG.TIPO = 'BASE_PM' AND VFF.TIPOFOLHA <> 'D' ",
         "VG", ""},
        {"J33",
         "LEFT JOIN VIEW_DADOS_GPM13 VGD ON VFF.MATRICULA = VGD.MATRICULA AND VGD.ANO_REF = VFF.ANO_REF AND "
         "VGD.MES_REF = VFF.MES_REF AND VGD.TIPOFOLHA = VFF.TIPOFOLHA AND VGD.TIPO = 'BASE_PM' AND VGD.TIPOFOLHA = 'D' "
         "AND VGd.TIPODECIMO = 'F' ",
         "VGD", ""},
        {"J34", "LEFT JOIN VINC_FUNC_SAGRESPA VFP ON VFP.MATRICULA = VF.MATRICULA", "VFP", "VF"},
        {"J35", "LEFT JOIN SIT_FUNC_SAGRESPA SFP ON SFP.CODIGO = VFP.CD_SITFUNCSAGRES", "SFP", "VFP"},
    };
    return j;
}

// Walks the aliases in the given order and places each one's parent before it, because a join
// condition can only name sources already joined. For CLNIV and CB the result is NIV_SAL, CLNIV,
// CAR, CB. The result holds no duplicates, so no source is joined twice.
QStringList aliasesEmUso(const QStringList& aliasesEscolhidos, bool precisaFunc)
{
    // Child to parent. The map must stay free of cycles: an alias is entered in the result only
    // after its parent, so a cycle would recurse without end.
    static const QHash<QString, QString> depende = {
        {"MUN", "FUNC"}, {"NASC", "FUNC"}, {"CS", "FUNC"}, {"ES", "FUNC"},       {"CB", "CAR"},
        {"CLCAR", "CAR"}, {"CLNIV", "NIV_SAL"}, {"SFP", "VFP"},
    };
    QStringList out;
    // Held in a std::function because the lambda calls itself, which it could not do by name if
    // declared with auto.
    std::function<void(const QString&)> incluir = [&](const QString& a) {
        // Upper case makes "func" and "FUNC" count as one alias and matches the spelling of the
        // map's keys.
        const QString alias = a.toUpper();
        if (out.contains(alias))
            return;
        // An alias without a parent gives an empty string here, which ends the recursion.
        const QString pai = depende.value(alias);
        if (!pai.isEmpty())
            incluir(pai);
        out << alias;
    };
    // Done before the chosen aliases; if FUNC is also among them, the duplicate test skips it
    // later.
    if (precisaFunc)
        incluir(QStringLiteral("FUNC"));
    for (const QString& a : aliasesEscolhidos)
        incluir(a);
    return out;
}

// Expects the aliases already ordered by aliasesEmUso, as it writes the joins in the order
// received. Without a competence VFF is not in the statement, so joins that name it, such as those
// of SBRUTO, VG and VGD, cannot be used; criticarFormulario refuses those fields before it comes
// to that.
QString montarFrom(const QStringList& aliases, bool comCompetencia, const QString& joinsGrupo)
{
    const QList<JoinCatalogo>& j = joins();
    QString s = QStringLiteral(" FROM ") + j[0].sql;
    // Placed right after the base table, because many of the later conditions refer to VFF.
    if (comCompetencia)
        s += u' ' + j[1].sql;
    for (const QString& alias : aliases) {
        // Both are already in the statement, or left out on purpose when there is no competence.
        if (alias.compare(QLatin1String("VF"), Qt::CaseInsensitive) == 0
            || alias.compare(QLatin1String("VFF"), Qt::CaseInsensitive) == 0)
            continue;
        // Without a competence the remuneration and net pay join on the bond;
        // the latest month is chosen in the WHERE clause.
        if (!comCompetencia && alias.compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0) {
            s += QStringLiteral(" LEFT JOIN REMUNERACAO REM ON VF.MATRICULA = REM.MATRICULA");
            continue;
        }
        // The same replacement for net pay, as row J15 also takes year, month and payroll type
        // from VFF.
        if (!comCompetencia && alias.compare(QLatin1String("SLIQ"), Qt::CaseInsensitive) == 0) {
            s += QStringLiteral(" LEFT JOIN SAL_LIQUIDO SLIQ ON SLIQ.MATRICULA = VF.MATRICULA");
            continue;
        }
        // Points into the static join list, so it stays valid after the loop.
        const JoinCatalogo* escolhido = nullptr;
        // With a competence the search stops at the row hanging on VFF, even if a VF row was noted
        // before; otherwise the first row for the alias is kept. For ORG this means J19
        // (VFF.CD_ORGAO) with a competence and J04 (VF.ORGAO) without. Aliases with a single row
        // get that row either way.
        for (const JoinCatalogo& jc : j) {
            // These two are written at the top of the clause and must not be picked again as
            // ordinary joins.
            if (jc.tipo == QLatin1String("PAI") || jc.tipo == QLatin1String("FOL"))
                continue;
            if (jc.alias.compare(alias, Qt::CaseInsensitive) != 0)
                continue;
            if (comCompetencia && jc.pai == QLatin1String("VFF")) {
                escolhido = &jc;
                break;
            }
            if (!escolhido)
                escolhido = &jc;
        }
        // An alias with no row adds nothing and raises no error. The PROV alias of the event
        // fields passes through here.
        if (escolhido)
            s += u' ' + escolhido->sql;
    }
    // The grouping joins come last. They use aliases of their own, so the same table can be joined
    // once for a field (ORG) and once for the group (OG).
    return s + joinsGrupo;
}

} // namespace reports::employees
