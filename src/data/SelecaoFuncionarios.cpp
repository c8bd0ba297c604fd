#include "data/SelecaoFuncionarios.h"

#include <utility>

namespace data {

namespace selecao_funcionarios_impl {

// CASE <expr> WHEN 'a' THEN 'A' ... END <alias>: a value outside the list is null.
QString decodifica(const QString& expr, std::initializer_list<std::pair<const char*, const char*>> casos,
                   const QString& alias, bool numerico = false)
{
    QString s = QStringLiteral("CASE ") + expr;
    for (const auto& [de, para] : casos) {
        const QString chave = numerico ? QString::fromLatin1(de) : QStringLiteral("'%1'").arg(QString::fromLatin1(de));
        s += QStringLiteral(" WHEN %1 THEN '%2'").arg(chave, QString::fromUtf8(para));
    }
    return s + QStringLiteral(" END ") + alias;
}

const QString& listaColunas()
{
    static const QString sql = [] {
        const std::initializer_list<std::pair<const char*, const char*>> tipoExped = {
            {"A", "ATO"}, {"D", "DECRETO"}, {"P", "PORTARIA"}, {"C", "CONTRATO"}};
        const std::initializer_list<std::pair<const char*, const char*>> amparo = {
            {"J", "DECISÃO JUDICIAL"}, {"M", "LEI MUNICIPAL"}, {"E", "LEI ESTADUAL"},
            {"F", "LEI FEDERAL"},      {"G", "CLT"},           {"C", "CONSTITUIÇÃO FEDERAL"}};
        QStringList c;
        c << QStringLiteral("F.NOME") << QStringLiteral("F.MAE") << QStringLiteral("F.PAI") << QStringLiteral("F.BAIRRO")
          << QStringLiteral("F.CPF") << QStringLiteral("F.POREM") << QStringLiteral("F.PIS_PASEP")
          << QStringLiteral("F.T_ELEITOR") << QStringLiteral("F.ZONA_ELEITORAL") << QStringLiteral("F.SECAO_ELEITORAL")
          << QStringLiteral("F.DATANASC") << QStringLiteral("F.RG") << QStringLiteral("F.ORG_EMISSOR")
          << QStringLiteral("VF.LOTACAO") << QStringLiteral("SB.SALARIO_BASE")
          << decodifica(QStringLiteral("SUBSTRING(F.ESTADO_CIVIL FROM 1 FOR 1)"),
                        {{"S", "SOLTEIRO(A)"}, {"C", "CASADO(A)"}, {"V", "VIÚVO(A)"},
                         {"J", "SEPARADO JUDICIALMENTE"}, {"D", "DIVORCIADO(A)"}, {"E", "UNIÃO ESTÁVEL"}},
                        QStringLiteral("ESTADO_CIVIL"))
          << decodifica(QStringLiteral("F.GRAU_INSTRUCAO"),
                        {{"01", "ANALFABETO"},
                         {"02", "ENSINO INFANTIL INCOMPLETO"},
                         {"03", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4º SÉRIE"},
                         {"04", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8º SÉRIE"},
                         {"05", "ENSINO FUNDAMENTAL"},
                         {"06", "ENSINO MÉDIO INCOMPLETO"},
                         {"07", "ENSINO MÉDIO"},
                         {"08", "SUPERIOR INCOMPLETO"},
                         {"09", "SUPERIOR COMPLETO"}},
                        QStringLiteral("GRAU_INSTRUCAO"))
          << decodifica(QStringLiteral("F.SEXO"), {{"M", "MASCULINO"}, {"F", "FEMININO"}}, QStringLiteral("SEXO"))
          << QStringLiteral("F.RUA") << QStringLiteral("F.NRUA") << QStringLiteral("F.COMPLEMENTO")
          << QStringLiteral("M.NOME_MUNICIPIO") << QStringLiteral("F.TELEFONE1") << QStringLiteral("F.TELEFONE2")
          << QStringLiteral("VF.MATRICULA") << QStringLiteral("VF.VINCULO") << QStringLiteral("VF.CONTA")
          << QStringLiteral("VF.AGENCIA") << QStringLiteral("VF.DAT_ADMISS")
          << QStringLiteral("CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) AS INTEGER) HORAS_TRAB")
          << QStringLiteral("VF.ORGAO") << QStringLiteral("VF.CARGO") << QStringLiteral("VF.DEPARTAMENTO")
          << QStringLiteral("VF.FONTE") << QStringLiteral("VF.SETOR") << QStringLiteral("C.NOME NCARGO")
          << QStringLiteral("O.NOME NORGAO") << QStringLiteral("S.NOME NSETOR") << QStringLiteral("L.NOME NLOTA")
          << QStringLiteral("VF.ORGAO ORGAO1") << QStringLiteral("D.NOME NDEPTO") << QStringLiteral("FO.NOME NFONTE")
          << QStringLiteral("FT.DATA_AMP_RA") << QStringLiteral("FT.DATA_AMPARO") << QStringLiteral("FT.DATA_EXPED")
          << QStringLiteral("FT.DATA_EXPED_DESLIG") << QStringLiteral("FT.DATA_EXPED_RA")
          << QStringLiteral("FT.DATA_POSSE") << QStringLiteral("FT.DATA_PUBLI_AMPARO")
          << QStringLiteral("FT.DATA_PUBLI_DESLIG") << QStringLiteral("FT.DATA_PUBLI_EXPED_RA")
          << QStringLiteral("FT.DATA_PUBLI_RA")
          << decodifica(QStringLiteral("FT.F_INGRESSO"),
                        {{"C", "CARGO EFETIVO"},
                         {"M", "EMPREGO PÚBLICO"},
                         {"N", "CARGO COMISSIONADO"},
                         {"T", "CONTRATO POR TEMPO DETERMINADO"},
                         {"R", "REGIME ESPECIAL"},
                         {"D", "CONTRATO TEMPORÁRIO(AUTÔNOMOS)"},
                         {"G", "ESTÁGIO OU BOLSA"},
                         {"E", "ELEIÇÃO"},
                         {"P", "BENEFICIÁRIO DE PENSÃO"},
                         {"V", "CONVÊNIO"},
                         {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                        QStringLiteral("FORMA_INGRESSO"))
          << QStringLiteral("FT.NUM_AMP_RA") << QStringLiteral("FT.NUM_AMPARO") << QStringLiteral("FT.NUM_EXPED")
          << QStringLiteral("FT.NUM_EXPED_DESLIG") << QStringLiteral("FT.NUM_EXPED_RA")
          << decodifica(QStringLiteral("FT.REG_FUNC"),
                        {{"E", "ESTATUTÁRIO"},
                         {"C", "CELETISTA"},
                         {"A", "ADMINISTRATIVO ESPECIAL"},
                         {"P", "POLÍTICO-ADMINISTRATIVO"},
                         {"L", "LICITATÓRIO"},
                         {"R", "REGULAMENTAÇÃO MUNICIPAL"}},
                        QStringLiteral("RELACAO_FUNCIONAL"))
          << decodifica(QStringLiteral("FT.REG_PREV"), {{"G", "GERAL"}, {"P", "PROPRIO"}}, QStringLiteral("REG_PREV"))
          << decodifica(QStringLiteral("FT.SIT_FUNC"), {{"1", "ATIVO"}, {"2", "INATIVO"}, {"3", "PENSIONISTA"}},
                        QStringLiteral("SITUCAO_FUNCIONAL"))
          << decodifica(QStringLiteral("FT.TIPORA"),
                        {{"I", "REINTEGRACAO"},
                         {"C", "RECONDUCAO"},
                         {"V", "REVERSAO"},
                         {"R", "READMISSAO"},
                         {"A", "APROVEITAMENTO"},
                         {"F", "REINCLUSÃO DE BENEFÍCIO"}},
                        QStringLiteral("TIPO_REINGRESSO"))
          << decodifica(QStringLiteral("FT.T_AMP_RA"), amparo, QStringLiteral("TIPO_AMP_REING"))
          << decodifica(QStringLiteral("FT.TIPO_AMPARO"), amparo, QStringLiteral("TIPO_AMPARO"))
          << decodifica(QStringLiteral("FT.TIPO_DESLIG"),
                        {{"A", "APOSENTADORIA"},
                         {"O", "MORTE"},
                         {"D", "DEMISSAO"},
                         {"E", "EXONERACAO"},
                         {"I", "DISPENSA"},
                         {"F", "FIM DO CONTRATO"},
                         {"X", "EXTINÇÃO DO CARGO"},
                         {"M", "FIM DO MANDATO ELETIVO"},
                         {"P", "PERDA DO CARGO ELETIVO"},
                         {"T", "EXTINÇÃO DO MANDATO"},
                         {"R", "RENÚNCIA DO MANDATO"},
                         {"C", "CASSAÇÃO"},
                         {"B", "PERDA DE BENEFÍCIO"},
                         {"V", "RESCISÃO OU CONCLUSÃO DE CONVÊNIO"},
                         {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                        QStringLiteral("TIPO_DESLIG"))
          << decodifica(QStringLiteral("FT.TIPO_EXPED"), tipoExped, QStringLiteral("TIPO_EXPED_NOMEACAO"))
          << decodifica(QStringLiteral("FT.TIPO_EXPED_DESLIG"), tipoExped, QStringLiteral("TIPO_EXPED_DESLIG"))
          << decodifica(QStringLiteral("FT.TIPO_EXPED_RA"), tipoExped, QStringLiteral("TIPO_EXPED_RA"))
          << decodifica(QStringLiteral("FT.TR_SERV_PUBLICO"),
                        {{"J", "CARGO EFETIVO"},
                         {"M", "EMPREGO PÚBLICO"},
                         {"E", "CARGO COMISSIONADO"},
                         {"L", "CARGO ELETIVO"},
                         {"F", "ESTAGIÁRIO OU BOLSISTA"},
                         {"H", "PRESTAÇÃO DE SERVIÇOS (CONTRATOS)"},
                         {"I", "REGIME ESPECIAL"},
                         {"P", "PENSIONISTA"},
                         {"V", "CONVENIADO"},
                         {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                        QStringLiteral("TIPO_REL_SERV_PUBLICO"))
          << QStringLiteral("M.NOME_MUNICIPIO NOME_MUNICIPIO1") << QStringLiteral("M.COD_UF")
          << QStringLiteral("V.CODIGO CODVINC") << QStringLiteral("V.NOME VNOME") << QStringLiteral("VF.DATA_DESLIG")
          << QStringLiteral("FT.NUM_EXP_CCOMISS") << QStringLiteral("FT.DTA_EXP_CCOMISS")
          << decodifica(QStringLiteral("FT.TIPO_EXP_CCOMISS"), tipoExped, QStringLiteral("TIPO_EXP_CCOMISS"))
          << QStringLiteral("FUN.CODIGO FUNCOD") << QStringLiteral("FUN.NOME FUNNOME") << QStringLiteral("F.ID_CURSO")
          << QStringLiteral("F.ID_ESPECIALIZACAO") << QStringLiteral("VF.CD_FUNCIONA")
          << decodifica(QStringLiteral("VF.TURNO"),
                        {{"1", "MANHÃ"},
                         {"2", "TARDE"},
                         {"3", "NOITE"},
                         {"4", "MANHÃ/TARDE"},
                         {"5", "TARDE/NOITE"},
                         {"6", "NOITE/MANHÃ"}},
                        QStringLiteral("TURNO"), true);
        return QStringLiteral("SELECT ") + c.join(QStringLiteral(", "));
    }();
    return sql;
}

const QString kDe = QStringLiteral(
    " FROM VINCULOS_FUNCIONARIO VF "
    " LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
    " LEFT JOIN SALARIO_BASE SB ON SB.MATRICULA = VF.MATRICULA "
    " LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO "
    " LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
    " LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR "
    " LEFT JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
    " LEFT JOIN FONTE FO ON FO.CODIGO = VF.FONTE "
    " LEFT JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
    " LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
    " LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
    " LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE "
    " LEFT JOIN CARGOS FUN ON VF.FUNCAO = FUN.CODIGO "
    " WHERE F.MATRICULA = VF.CD_FUNCIONA ");

void par(CondicaoFiltro& c, ParRadio p, const char* coluna, const char* primeiro)
{
    if (p == ParRadio::Nenhum)
        return;
    const QString valor = QString::fromLatin1(primeiro);
    const QString outro = valor == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
    const QString nome = QStringLiteral("SF_") + QString::fromLatin1(coluna);
    c.sql += QStringLiteral(" AND VF.%1 = :%2").arg(QString::fromLatin1(coluna), nome);
    c.params.emplace_back(nome, db::Value(p == ParRadio::Primeiro ? valor : outro));
}

void periodo(CondicaoFiltro& c, const QDate& ini, const QDate& fim, const char* coluna, const char* prefixo)
{
    if (!ini.isValid() || !fim.isValid())
        return;
    const QString p = QString::fromLatin1(prefixo);
    c.sql += QStringLiteral(" AND VF.%1 BETWEEN :%2INI AND :%2FIM").arg(QString::fromLatin1(coluna), p);
    c.params.emplace_back(p + QStringLiteral("INI"), db::Value(ini));
    c.params.emplace_back(p + QStringLiteral("FIM"), db::Value(fim));
}

bool bancoValido(const QString& t)
{
    if (t.isEmpty() || t.size() > 3)
        return false;
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127)
            return false;
    return true;
}

} // namespace selecao_funcionarios_impl

const QStringList& colunasSelecaoFuncionarios()
{
    static const QStringList nomes = {
        "NOME", "MAE", "PAI", "BAIRRO", "CPF", "POREM", "PIS_PASEP", "T_ELEITOR", "ZONA_ELEITORAL", "SECAO_ELEITORAL",
        "DATANASC", "RG", "ORG_EMISSOR", "LOTACAO", "SALARIO_BASE", "ESTADO_CIVIL", "GRAU_INSTRUCAO", "SEXO", "RUA",
        "NRUA", "COMPLEMENTO", "NOME_MUNICIPIO", "TELEFONE1", "TELEFONE2", "MATRICULA", "VINCULO", "CONTA", "AGENCIA",
        "DAT_ADMISS", "HORAS_TRAB", "ORGAO", "CARGO", "DEPARTAMENTO", "FONTE", "SETOR", "NCARGO", "NORGAO", "NSETOR",
        "NLOTA", "ORGAO1", "NDEPTO", "NFONTE", "DATA_AMP_RA", "DATA_AMPARO", "DATA_EXPED", "DATA_EXPED_DESLIG",
        "DATA_EXPED_RA", "DATA_POSSE", "DATA_PUBLI_AMPARO", "DATA_PUBLI_DESLIG", "DATA_PUBLI_EXPED_RA", "DATA_PUBLI_RA",
        "FORMA_INGRESSO", "NUM_AMP_RA", "NUM_AMPARO", "NUM_EXPED", "NUM_EXPED_DESLIG", "NUM_EXPED_RA",
        "RELACAO_FUNCIONAL", "REG_PREV", "SITUCAO_FUNCIONAL", "TIPO_REINGRESSO", "TIPO_AMP_REING", "TIPO_AMPARO",
        "TIPO_DESLIG", "TIPO_EXPED_NOMEACAO", "TIPO_EXPED_DESLIG", "TIPO_EXPED_RA", "TIPO_REL_SERV_PUBLICO",
        "NOME_MUNICIPIO1", "COD_UF", "CODVINC", "VNOME", "DATA_DESLIG", "NUM_EXP_CCOMISS", "DTA_EXP_CCOMISS",
        "TIPO_EXP_CCOMISS", "FUNCOD", "FUNNOME", "ID_CURSO", "ID_ESPECIALIZACAO", "CD_FUNCIONA", "TURNO"};
    return nomes;
}

CondicaoFiltro condicaoBancoVinculo(const FiltroBaseEscolhas& e, const QString& banco)
{
    if (e.avancado)
        return filtroBanco(e);
    CondicaoFiltro c;
    const QString codigo = banco.trimmed();
    if (codigo.isEmpty())
        return c;
    if (!selecao_funcionarios_impl::bancoValido(codigo))
        throw FiltroBaseErro(mensagemCodigoInvalido(QStringLiteral("banco"), codigo));
    c.sql = QStringLiteral(" AND VF.BANCO = :SF_BANCO");
    c.params.emplace_back(QStringLiteral("SF_BANCO"), db::Value(codigo));
    return c;
}

CondicaoFiltro condicaoSelecaoFuncionarios(const SelecaoFuncionariosEscolhas& e)
{
    using namespace selecao_funcionarios_impl;
    // Bond types, competence and codes (basic or advanced) as every filter builds them.
    CondicaoFiltro c = filtroBase(e.base, FiltroSobre::Vinculo, true);
    c.append(condicaoBancoVinculo(e.base, e.banco));
    par(c, e.ativo, "ATIVO", "S");
    par(c, e.processa, "PROCESSA", "S");
    par(c, e.descontaIrrf, "PIRRF", "N");
    par(c, e.aposentado, "APOSENTADO", "S");
    par(c, e.comConta, "CONTRA_CHEQUE", "N");
    par(c, e.calculaSF, "NIVEL", "N");
    periodo(c, e.admissaoIni, e.admissaoFim, "DAT_ADMISS", "SF_ADM");
    if (e.mesNascimento >= 1 && e.mesNascimento <= 12) {
        c.sql += QStringLiteral(" AND EXTRACT(MONTH FROM F.DATANASC) = :SF_MESNASC");
        c.params.emplace_back(QStringLiteral("SF_MESNASC"), db::Value(e.mesNascimento));
    }
    periodo(c, e.desligIni, e.desligFim, "DATA_DESLIG", "SF_DESL");
    return c;
}

QString ordemSelecaoFuncionarios(const QString& ordem)
{
    const QChar k = ordem.isEmpty() ? QChar() : ordem.at(0);
    if (k == u'2')
        return QStringLiteral(" ORDER BY F.MATRICULA, VF.CD_FUNCIONA");
    if (k == u'3')
        return QStringLiteral(" ORDER BY VF.DAT_ADMISS, VF.CD_FUNCIONA");
    if (k == u'4')
        return QStringLiteral(" ORDER BY FT.NUM_EXPED, VF.CD_FUNCIONA");
    return QStringLiteral(" ORDER BY F.NOME, VF.CD_FUNCIONA");
}

ConsultaSelecao selecaoFuncionarios(const SelecaoFuncionariosEscolhas& e)
{
    using namespace selecao_funcionarios_impl;
    const CondicaoFiltro c = condicaoSelecaoFuncionarios(e);
    return {listaColunas() + kDe + c.sql + ordemSelecaoFuncionarios(e.ordem), c.params};
}

ConsultaSelecao totalPessoasSelecao(const SelecaoFuncionariosEscolhas& e)
{
    const CondicaoFiltro c = condicaoSelecaoFuncionarios(e);
    return {QStringLiteral("SELECT COUNT(DISTINCT VF.CD_FUNCIONA) TOTAL_FUNCIONARIOS FROM VINCULOS_FUNCIONARIO VF, "
                           "FUNCIONARIO F WHERE F.MATRICULA = VF.CD_FUNCIONA") +
                c.sql,
            c.params};
}

} // namespace data
