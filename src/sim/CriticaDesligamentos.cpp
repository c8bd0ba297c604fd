// The critiques of item extinctions (ER), item suspensions (SR), dismissals (DS) and the own
// pension scheme's pensioners (PN) and benefits (BS).

#include "data/FuncaoGeral.h"
#include "sim/CriticaLeitura.h"
#include "sim/CriticaSIM.h"

#include <functional>
#include <stdexcept>

namespace sim {

using detail::Cursor;
using FuncaoGeral::SqlParams;

namespace {

SqlParams competencia(const ParametrosCritica& p)
{
    return {{QStringLiteral("INI"), detail::inicioCompetencia(p)}, {QStringLiteral("FIM"), detail::fimCompetencia(p)}};
}

const QStringList kOrientacao{
    QStringLiteral("         Caso queira enviar o desligamento desse Funcionário os deverão ser preenchidos no mínimo os "
                   "seguintes campos:"),
    QStringLiteral("         Número do Expediente de Desligamento,Tipo do Expediente de Desligamento,Tipo de Desligamento,"),
    QStringLiteral("         Data do Expediente de Desligamento e Data de Publicação do Expediente de Desligamento")};

// A court row that holds dismissal data.
QString dadosDesligamento(const QString& t)
{
    return QStringLiteral("((%1.NUM_EXPED_DESLIG IS NOT NULL AND %1.NUM_EXPED_DESLIG <> '') OR (%1.TIPO_DESLIG IS NOT "
                          "NULL AND %1.TIPO_DESLIG <> '') OR (%1.TIPO_EXPED_DESLIG IS NOT NULL AND %1.TIPO_EXPED_DESLIG "
                          "<> '') OR (%1.DATA_EXPED_DESLIG IS NOT NULL) OR (%1.DATA_PUBLI_DESLIG IS NOT NULL))")
        .arg(t);
}

} // namespace

// ------------------------------------------------------------------ ER

bool CriticaSIM::Critica_ER(const QString& nomeArquivo, bool critica)
{
    const SqlParams params = competencia(m_p);
    const int total = contar(QStringLiteral("SELECT COUNT(*) AS N FROM IR_TCM_CE WHERE DATA_AMP_ER BETWEEN :INI AND :FIM"), params);
    if (total == 0)
        return critica;
    Cursor c(m_ctx,
             QStringLiteral("SELECT IR.NUM_AMP_ER, IR.TIPO_AMP_ER, IR.DATA_PUBLI_AMP_ER, IR.NUM_NORMA_ER, IR.DATA_NORMA_ER, "
                            "IR.DATA_PUBLI_NORMA_ER, P.NOME FROM IR_TCM_CE IR LEFT JOIN PROVENTOS P ON P.CODIGO = "
                            "IR.CD_PROVENTO WHERE IR.DATA_AMP_ER BETWEEN :INI AND :FIM ORDER BY IR.CODIGO"),
             params);
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo ER"), m_p.ano, m_p.mes, m_p.versao, QStringLiteral(" Total de itens: "),
                   m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total, QStringLiteral("Item"));
    int atual = 0;
    while (c.next()) {
        b.novaUnidade(QString());
        const QString nome = c.s(QStringLiteral("NOME"));
        const auto regra = [&](bool falha, const char* literal) {
            if (falha)
                b.achado({QString::fromUtf8(literal) + nome}, kContado);
        };
        const QString tipo = c.s(QStringLiteral("TIPO_AMP_ER"));
        regra(c.s(QStringLiteral("NUM_AMP_ER")).isEmpty(),
              "   Erro: Valor do Campo Número do Amparo de Extinção em Branco para o item ");
        regra(tipo.isEmpty(), "   Erro: Valor do Campo Tipo de Amparo de Extinção em Branco para o item ");
        regra(!naLista(tipo, QStringLiteral("_J_M_E_F_")),
              "   Erro: Valor do Campo Tipo de Amparo de Extinção em Branco para o item ");
        regra(c.nulo(QStringLiteral("DATA_PUBLI_AMP_ER")),
              "   Erro: Valor do Campo Data da Publicação do Amparo de Extinção em Branco para o item ");
        regra(c.s(QStringLiteral("NUM_NORMA_ER")).isEmpty(),
              "   Erro: Valor do Campo Número da Norma de Extinção em Branco para o item ");
        regra(c.nulo(QStringLiteral("DATA_NORMA_ER")), "   Erro: Valor do Campo Data da Norma de Extinção em Branco para o item ");
        regra(c.nulo(QStringLiteral("DATA_PUBLI_NORMA_ER")),
              "   Erro: Valor do Campo Data de Publicação Norma de Extinção em Branco para o item ");
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total, QStringLiteral("Item"));
    }
    b.terminar();
    return critica;
}

// ------------------------------------------------------------------ SR

bool CriticaSIM::Critica_SR(const QString& nomeArquivo, bool critica)
{
    SqlParams params = competencia(m_p);
    const QString vinculos = condicaoVinculos(QStringLiteral("VF.VINCULO"), params);
    const QString origem = QStringLiteral(" FROM CONCESSAO_ITENS C JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = C.MATRICULA "
                                          "WHERE C.DATA_EXPED_SR BETWEEN :INI AND :FIM AND ")
                           + vinculos;
    const int total = contar(QStringLiteral("SELECT COUNT(*) AS N") + origem, params);
    // Only bonds with an item suspended in the month can have findings: the others are passed over.
    Cursor c(m_ctx,
             QStringLiteral("SELECT VF.CODIGO AS VF_CODIGO, VF.MATRICULA, FU.NOME, C.NUM_EXPED_SR, C.TIPO_EXPED_SR, "
                            "C.DATA_PUBLI_SR, P.NOME AS NOME_ITEM FROM CONCESSAO_ITENS C JOIN VINCULOS_FUNCIONARIO VF ON "
                            "VF.MATRICULA = C.MATRICULA LEFT JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA LEFT "
                            "JOIN PROVENTOS P ON P.CODIGO = C.CONC_CD_PROVENTO WHERE C.DATA_EXPED_SR BETWEEN :INI AND "
                            ":FIM AND ")
                 + vinculos + QStringLiteral(" ORDER BY VF.CODIGO, C.CODIGO"),
             params);
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo SR"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de Funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    qint64 vinculo = -1;
    int atual = 0;
    while (c.next()) {
        if (c.i(QStringLiteral("VF_CODIGO")) != vinculo) {
            if (vinculo != -1)
                b.fimUnidade();
            vinculo = c.i(QStringLiteral("VF_CODIGO"));
            b.novaUnidade(cabecalhoVinculo(c.s(QStringLiteral("MATRICULA")), c.s(QStringLiteral("NOME"))));
        }
        const QString item = c.s(QStringLiteral("NOME_ITEM"));
        const auto regra = [&](bool falha, const char* literal) {
            if (falha)
                b.achado({QString::fromUtf8(literal) + item}, kContado);
        };
        const QString tipo = c.s(QStringLiteral("TIPO_EXPED_SR"));
        regra(c.s(QStringLiteral("NUM_EXPED_SR")).isEmpty(),
              "   Erro: Valor do Campo Número do Expediente de Suspensão em Branco para o item ");
        regra(tipo.isEmpty(), "   Erro: Valor do Campo Tipo de Expediente de Suspensão em Branco para o item ");
        regra(!naLista(tipo, QStringLiteral("_A_D_P_C_")),
              "   Erro: Valor do Campo Tipo de Expediente de Suspensão em Branco para o item ");
        regra(c.nulo(QStringLiteral("DATA_PUBLI_SR")),
              "   Erro: Valor do Campo Data da Publicação do Expediente de Suspensão em Branco para o item ");
        progresso(nomeArquivo, ++atual, total);
    }
    if (vinculo != -1)
        b.fimUnidade();
    b.terminar();
    return critica;
}

// ------------------------------------------------------------------ DS

bool CriticaSIM::Critica_DS(const QString& nomeArquivo, const QString& integracao, bool critica,
                            const ErroIntegracao& erroIntegracao)
{
    const bool integra = integracao == QLatin1String("S");
    SqlParams params;
    const QString onde = m_p.vinculos.isEmpty() ? QString()
                                                : QStringLiteral(" WHERE ") + condicaoVinculos(QStringLiteral("VF.VINCULO"), params);
    const int total = contar(QStringLiteral("SELECT COUNT(*) AS N FROM VINCULOS_FUNCIONARIO VF") + onde, params);
    if (integra)
        params.emplace_back(QStringLiteral("ANO"), m_p.ano);
    Cursor c(m_ctx,
             QStringLiteral(
                 "SELECT VF.MATRICULA, VF.DATA_DESLIG, VF.CD_FUNCIONA, FT.CODIGO AS FT_CODIGO, FT.NUM_EXPED_DESLIG, "
                 "FT.TIPO_DESLIG, FT.TIPO_EXPED_DESLIG, FT.DATA_EXPED_DESLIG, FT.DATA_PUBLI_DESLIG, FT.MATRIC_PEN, ")
                 + (integra ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM INTEGRAFOL500 I WHERE I.EXERCICIO = :ANO AND "
                                             "SUBSTRING(I.CDMATRICUL FROM 2 FOR 7) = VF.MATRICULA) THEN 1 ELSE 0 END")
                            : QStringLiteral("1"))
                 + QStringLiteral(
                     " AS NA_INTEGRACAO FROM VINCULOS_FUNCIONARIO VF "
                     "LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA AND "
                     "%1 AND NOT EXISTS (SELECT 1 FROM FUNCIONARIO_TCMCE X WHERE X.MATRICULA = VF.MATRICULA AND "
                     "X.CODIGO < FT.CODIGO AND %2)")
                     .arg(dadosDesligamento(QStringLiteral("FT")), dadosDesligamento(QStringLiteral("X")))
                 + onde + QStringLiteral(" ORDER BY VF.CODIGO"),
             params);
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo DS"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral(" Total de Funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    const QDate ini = detail::inicioCompetencia(m_p), fim = detail::fimCompetencia(m_p);
    const QString incompletos = QStringLiteral("Dados do TCM do Desligamento Incompletos.");
    // The person's name is looked up only for a bond with a finding.
    detail::NomesPessoas nomes(m_ctx);
    int atual = 0;
    while (c.next()) {
        const QString matricula = c.s(QStringLiteral("MATRICULA"));
        QString nome;
        bool nomeLido = false;
        const auto lerNome = [&] {
            if (!nomeLido) {
                nome = nomes.nome(c.valor(QStringLiteral("CD_FUNCIONA")));
                nomeLido = true;
                b.novaUnidade(cabecalhoVinculo(matricula, nome));
            }
        };
        b.novaUnidade(QString());
        const auto integrar = [&](const QString& texto) {
            if (integra && erroIntegracao) {
                lerNome();
                erroIntegracao(matricula, nome, texto);
            }
        };
        const auto achado = [&](const QStringList& linhas, const QString& texto, bool espaco = false,
                                bool espacoCabecalho = false) {
            lerNome();
            b.achado(linhas, kE, espaco, espacoCabecalho);
            integrar(texto);
        };
        const QDate desligamento = c.d(QStringLiteral("DATA_DESLIG"));
        if (c.nulo(QStringLiteral("FT_CODIGO"))) {
            if (desligamento.isValid() && desligamento >= ini && desligamento <= fim)
                achado({QStringLiteral("   Erro: Funcionário com data do desligamento preenchida em sem dados do TCM")},
                       QStringLiteral("Funcionário com data do desligamento preenchida em sem dados do TCM."));
        } else {
            const QString numExped = c.s(QStringLiteral("NUM_EXPED_DESLIG"));
            const QString tipoExped = c.s(QStringLiteral("TIPO_EXPED_DESLIG"));
            const QString tipo = c.s(QStringLiteral("TIPO_DESLIG"));
            if (numExped.isEmpty())
                achado(QStringList{QStringLiteral("   Erro: Valor do Campo Número do Expediente de Desligamento em Branco( ")
                                   + numExped + QStringLiteral(" )")}
                           + kOrientacao,
                       incompletos);
            if (!naLista(tipoExped.left(1), QStringLiteral("_A_D_P_C_")))
                achado({QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Desligamento inválido ( ") + tipoExped.left(1)
                        + QStringLiteral(" )")},
                       incompletos, true);
            if (tipoExped.isEmpty())
                achado(QStringList{QStringLiteral("   Erro: Valor do Campo Tipo de Expediente de Desligamento em Branco")}
                           + kOrientacao,
                       incompletos);
            if (tipo.isEmpty())
                achado(QStringList{QStringLiteral("   Erro: Valor do Campo Tipo de Desligamento em Branco ")} + kOrientacao,
                       incompletos);
            if (!naLista(tipo.left(1), QStringLiteral("_A_O_D_E_I_F_X_M_P_T_R_C_B_V_S_")))
                achado({QStringLiteral("   Erro: Valor do Campo Tipo de Desligamento inválido ( ") + tipo.left(1)
                        + QStringLiteral(" )")},
                       QStringLiteral(" Valor do Campo Tipo de Desligamento inválido"), true);
            if (c.nulo(QStringLiteral("DATA_EXPED_DESLIG")))
                achado(QStringList{QStringLiteral("   Erro: Valor do Campo Data do Expediente de Desligamento em Branco")}
                           + kOrientacao,
                       incompletos, true);
            const QString dataExped = textoDataSIM(c.d(QStringLiteral("DATA_EXPED_DESLIG")));
            if (dataExped.size() != 8)
                achado({QStringLiteral("   Erro: Valor do Campo Data do Expediente de Desligamento inválido ( ") + dataExped
                        + QStringLiteral(" )")},
                       QStringLiteral("Campo data do Desligamento inválido os dados do TCM."));
            if (c.nulo(QStringLiteral("DATA_PUBLI_DESLIG")))
                achado(QStringList{QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Desligamento em "
                                                  "Branco")}
                           + kOrientacao,
                       incompletos);
            const QString dataPubli = textoDataSIM(c.d(QStringLiteral("DATA_PUBLI_DESLIG")));
            if (dataPubli.size() != 8)
                achado({QStringLiteral("   Erro: Valor do Campo Data da Publicação do Expediente de Desligamento inválido ( ")
                        + dataPubli + QStringLiteral(" )")},
                       incompletos);
            if (!c.s(QStringLiteral("MATRIC_PEN")).isEmpty() && tipo != QLatin1String("O")) {
                const QString l = QStringLiteral(
                    "   Erro: Dados do Pensionista só devem ser informados para desligamentos do tipo O(Morte)");
                achado({l}, l, true, true);
            }
            if (integra && c.i(QStringLiteral("NA_INTEGRACAO")) == 0 && desligamento.isValid()
                && desligamento.year() == ini.year())
                integrar(QStringLiteral(" Erro: Funcionário com Data do Desligamento preenchida mas não enquadrado na "
                                        "integração com a contabilidade, refaça a integração ou apague os dados do "
                                        "desligamento."));
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total);
    }
    b.terminar();
    return critica || b.resultado();
}

// ------------------------------------------------------------------ PN and BS

namespace {

struct Previdencia
{
    QString selecao;
    SqlParams params;
};

} // namespace

namespace detail {

PrevidenciaReunida::PrevidenciaReunida() : m_arquivo(std::make_unique<QTemporaryFile>())
{
    if (!m_arquivo->open())
        throw std::runtime_error("arquivo temporário indisponível");
    m_dados.setDevice(m_arquivo.get());
}

void PrevidenciaReunida::gravar(const LinhaPrevidencia& l)
{
    m_dados << l.matricula << l.nome << l.vinculo << l.semBeneficio << l.tpBeneficiario << l.tpBeneficio << l.numProcesso
            << l.tpDep << l.tpDocDep;
    if (m_dados.status() != QDataStream::Ok)
        throw std::runtime_error("falha ao gravar o arquivo temporário");
}

void PrevidenciaReunida::reiniciar()
{
    if (!m_arquivo->flush() || !m_arquivo->seek(0))
        throw std::runtime_error("falha no arquivo temporário");
    m_dados.resetStatus();
}

bool PrevidenciaReunida::ler(LinhaPrevidencia& l)
{
    if (m_dados.atEnd())
        return false;
    m_dados >> l.matricula >> l.nome >> l.vinculo >> l.semBeneficio >> l.tpBeneficiario >> l.tpBeneficio >> l.numProcesso
        >> l.tpDep >> l.tpDocDep;
    if (m_dados.status() != QDataStream::Ok)
        throw std::runtime_error("falha ao ler o arquivo temporário");
    return true;
}

bool naPrevidencia(const DadosMes& mes, const QString& matricula, bool semMatricula, const QDate& admissao,
                   const QDate& ini, const QDate& fim)
{
    return (admissao.isValid() && admissao >= ini && admissao <= fim)
           || (!semMatricula && (mes.marcas(matricula) & DadosMes::kPagoPrevidencia));
}

} // namespace detail

static Previdencia selecaoPrevidencia(const ParametrosCritica& p, const std::function<QString(SqlParams&)>& vinculos)
{
    // The bonds under the bond types chosen; which of them are sent to the court (sector and
    // posting) and were paid in the month under a bond type of the own or both pension schemes, or
    // admitted in it, the caller decides from the registers and pay rows read once.
    Previdencia r;
    const QString condicao = p.vinculos.isEmpty() ? QString() : QStringLiteral(" WHERE ") + vinculos(r.params);
    r.selecao = QStringLiteral("SELECT VF.MATRICULA, VF.DAT_ADMISS, VF.VINCULO, VF.SETOR, VF.LOTACAO, FU.NOME, BR.CODIGO AS "
                               "BR_CODIGO, BR.TPBENEFICIARIO, BR.TPBENEFICIO, BR.NUMPROCTCM, BR.TPDEP, BR.TPDOCDEP FROM "
                               "VINCULOS_FUNCIONARIO VF LEFT JOIN FUNCIONARIO FU ON FU.MATRICULA = VF.CD_FUNCIONA LEFT JOIN "
                               "BENEFICIO_RPPS BR ON BR.MATRICULA = VF.MATRICULA AND NOT EXISTS (SELECT 1 FROM "
                               "BENEFICIO_RPPS Y WHERE Y.MATRICULA = VF.MATRICULA AND Y.CODIGO < BR.CODIGO)")
                + condicao + QStringLiteral(" ORDER BY VF.CODIGO");
    return r;
}

namespace {

// The year rule: the last four digits of the process number must be a year of the last hundred.
bool anoDoProcessoInvalido(const QString& processo, const QDate& hoje)
{
    if (processo.isEmpty())
        return false;
    return !ValidaAno(FuncaoGeral::ExtraiNumeros(processo).right(4), hoje);
}

const QString kErro = QStringLiteral("    Erro: ");

} // namespace

bool CriticaSIM::Critica_PN(const QString& nomeArquivo, const QString& integracao, const ErroIntegracao& erroIntegracao)
{
    return criticaPrevidencia(nomeArquivo, integracao, erroIntegracao, false);
}

bool CriticaSIM::Critica_BS(const QString& nomeArquivo, const QString& integracao, const ErroIntegracao& erroIntegracao)
{
    return criticaPrevidencia(nomeArquivo, integracao, erroIntegracao, true);
}

bool CriticaSIM::criticaPrevidencia(const QString& nomeArquivo, const QString& integracao,
                                    const ErroIntegracao& erroIntegracao, bool beneficios)
{
    const bool integra = integracao == QLatin1String("S");
    const Previdencia sel = selecaoPrevidencia(
        m_p, [this](SqlParams& params) { return condicaoVinculos(QStringLiteral("VF.VINCULO"), params); });
    const detail::DadosMes& mes = dadosMes();
    const int total = mes.totalPrevidencia;
    const QDate ini = detail::inicioCompetencia(m_p), fim = detail::fimCompetencia(m_p);
    // The bonds as gathered by the public-agent critique of this run, or read here.
    std::unique_ptr<Cursor> cursor;
    if (m_previdencia)
        m_previdencia->reiniciar();
    else
        cursor = std::make_unique<Cursor>(m_ctx, sel.selecao, sel.params);
    detail::LinhaPrevidencia l;
    const auto proxima = [&] {
        if (!cursor)
            return m_previdencia->ler(l);
        Cursor& c = *cursor;
        while (c.next()) {
            l.matricula = c.s(QStringLiteral("MATRICULA"));
            if (!mes.informa(c.i(QStringLiteral("SETOR")), c.i(QStringLiteral("LOTACAO")))
                || !detail::naPrevidencia(mes, l.matricula, c.nulo(QStringLiteral("MATRICULA")),
                                          c.d(QStringLiteral("DAT_ADMISS")), ini, fim))
                continue;
            l.nome = c.s(QStringLiteral("NOME"));
            l.vinculo = c.i(QStringLiteral("VINCULO"));
            l.semBeneficio = c.nulo(QStringLiteral("BR_CODIGO"));
            l.tpBeneficiario = c.s(QStringLiteral("TPBENEFICIARIO"));
            l.tpBeneficio = c.s(QStringLiteral("TPBENEFICIO"));
            l.numProcesso = c.s(QStringLiteral("NUMPROCTCM"));
            l.tpDep = c.s(QStringLiteral("TPDEP"));
            l.tpDocDep = c.s(QStringLiteral("TPDOCDEP"));
            return true;
        }
        return false;
    };
    BlocoCritica b(m_arquivo, QStringLiteral("Arquivo AP"), m_p.ano, m_p.mes, m_p.versao,
                   QStringLiteral("   Total de funcionários: "), m_aviso);
    b.iniciar();
    progresso(nomeArquivo, 0, total);
    const QDate hoje = m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
    int atual = 0;
    while (proxima()) {
        const QString& matricula = l.matricula;
        const QString& nome = l.nome;
        b.novaUnidade(cabecalhoVinculo(matricula, nome));
        const auto achado = [&](const QString& linha, const QString& texto) {
            b.achado({kErro + linha}, kE, true, true);
            if (integra && erroIntegracao)
                erroIntegracao(matricula, nome, texto);
        };
        const qint64 tipoVinculo = l.vinculo;
        const detail::DadosMes::VinculoTcm vinculoTcm = mes.vinculosTcm.value(tipoVinculo);
        const bool proprio = vinculoTcm.regPrev == QLatin1String("P");
        const QString situacao = vinculoTcm.sitFunc;
        const bool semBeneficio = l.semBeneficio;
        const bool anoInvalido = anoDoProcessoInvalido(l.numProcesso, hoje);
        const QString textoAno =
            QStringLiteral("Os últimos 4 dígitos do número do processo devem ser relacionados ao ano concessão. ");
        if (beneficios) {
            const QString regime = mes.regimeVinculo.value(tipoVinculo);
            if (!proprio && (regime == QLatin1String("2") || regime == QLatin1String("3"))) {
                const QString t = QStringLiteral(
                    "Servidor vinculado a RPPS com campo Regime Previdenciário incompatível nos dados do TCM .");
                achado(t, t);
            }
            if (proprio && semBeneficio && (situacao == QLatin1String("3") || situacao == QLatin1String("2"))) {
                const QString t = QStringLiteral("Funcionários Ativo ou Pensionista sem os dados do benefício informados.");
                achado(t, t);
            }
            if (proprio && situacao == QLatin1String("2")
                && (l.tpBeneficiario.isEmpty() || l.tpBeneficio.isEmpty())) {
                const QString t = QStringLiteral("Informe os campos tipo de beneficiário,tipo de benefício, data de registro e "
                                                 "número do processo de aposentadoria no TCM.");
                achado(t, t);
            }
            if (anoInvalido)
                achado(textoAno, textoAno);
        } else if (proprio) {
            if (semBeneficio && (situacao == QLatin1String("3") || situacao == QLatin1String("2")))
                achado(situacao == QLatin1String("3")
                           ? QStringLiteral("Servidor Pensionista sem os dados do benefício informados.")
                           : QStringLiteral("Servidor Aposentado sem os dados do benefício informados."),
                       QStringLiteral("Servidor Pensionista sem os dados do benefício informados."));
            if (anoInvalido)
                achado(textoAno, textoAno);
            if (situacao == QLatin1String("3")
                && (l.tpDep.isEmpty() || l.tpDocDep.isEmpty())) {
                const QString t = QStringLiteral(
                    "Informe os campos tipo de dependência e tipo de documento comprovação de dependência.");
                achado(t, t);
            }
        }
        b.fimUnidade();
        progresso(nomeArquivo, ++atual, total);
    }
    b.terminar();
    return b.resultado();
}

} // namespace sim
