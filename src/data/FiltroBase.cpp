#include "data/FiltroBase.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookupsDb.h"

#include <QRegularExpression>

#include <limits>

namespace data {

namespace {
namespace filtrobase_impl {

// What each code is, for the messages.
const QString kNomeFuncionario = QStringLiteral("funcionário");
const QString kNomeMatricula = QStringLiteral("matrícula");
const QString kNomeOrgao = QStringLiteral("órgão");
const QString kNomeLotacao = QStringLiteral("lotação");
const QString kNomeCargo = QStringLiteral("cargo");
const QString kNomeDepto = QStringLiteral("departamento");
const QString kNomeSetor = QStringLiteral("setor");
const QString kNomeFonte = QStringLiteral("fonte");
const QString kNomeUO = QStringLiteral("unidade orçamentária");
const QString kNomeBanco = QStringLiteral("banco");

const QString kSemVinculo = QStringLiteral("Selecione pelo menos um tipo de vínculo.");

std::optional<std::int64_t> inteiro(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,10}$"));
    const QString t = texto.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return v;
}

bool matriculaValida(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,8}$"));
    return re.match(texto.trimmed()).hasMatch();
}

bool bancoValido(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}$"));
    return re.match(texto.trimmed()).hasMatch();
}

QString mensagemCodigo(const QString& nome, const QString& codigo)
{
    return QStringLiteral("O código de %1 \"%2\" é inválido: informe somente números.").arg(nome, codigo.trimmed());
}

// A basic code: " AND <coluna> = :<param>" bound as a whole number.
void basicoInteiro(CondicaoFiltro& c, const QString& texto, const QString& coluna, const QString& param,
                   const QString& nome)
{
    if (texto.trimmed().isEmpty())
        return;
    const auto v = inteiro(texto);
    if (!v)
        throw FiltroBaseErro(mensagemCodigo(nome, texto));
    c.sql += QStringLiteral(" AND %1 = :%2").arg(coluna, param);
    c.params.emplace_back(param, db::Value(*v));
}

void basicoMatricula(CondicaoFiltro& c, const QString& texto, const QString& coluna)
{
    if (texto.trimmed().isEmpty())
        return;
    if (!matriculaValida(texto))
        throw FiltroBaseErro(mensagemCodigo(kNomeMatricula, texto));
    c.sql += QStringLiteral(" AND %1 = :FB_MATRICULA").arg(coluna);
    c.params.emplace_back(QStringLiteral("FB_MATRICULA"), db::Value(matriculaSete(texto)));
}

QString validarLista(const FiltroLista& l, const QString& nome, bool registro)
{
    for (const QString& codigo : l.codigos) {
        const bool ok = registro ? matriculaValida(codigo) : inteiro(codigo).has_value();
        if (!ok)
            return mensagemCodigo(nome, codigo);
    }
    return {};
}

struct Coluna
{
    const FiltroLista FiltroBaseEscolhas::*lista;
    const char* folha;
    const char* vinculo;
    const char* prefixo;
    bool texto;
};

// The advanced lists in the order their fragments are appended.
const Coluna kListas[] = {
    {&FiltroBaseEscolhas::listaFunc, "F.MATRICULA", "VF.MATRICULA", "FB_FUNC", true},
    {&FiltroBaseEscolhas::listaOrgao, "F.CD_ORGAO", "VF.ORGAO", "FB_ORG", false},
    {&FiltroBaseEscolhas::listaLota, "F.CD_LOTA", "VF.LOTACAO", "FB_LOTA", false},
    {&FiltroBaseEscolhas::listaCargo, "F.CD_CARGO", "VF.CARGO", "FB_CARGO", false},
    {&FiltroBaseEscolhas::listaDepto, "F.CD_DEPTO", "VF.DEPARTAMENTO", "FB_DEPTO", false},
    {&FiltroBaseEscolhas::listaSetor, "F.CD_SETOR", "VF.SETOR", "FB_SETOR", false},
    {&FiltroBaseEscolhas::listaFonte, "F.CD_FONTE", "VF.FONTE", "FB_FONTE", false},
    {&FiltroBaseEscolhas::listaUO, "F.CD_UNID_ORC", "VF.CD_UNID_ORC", "FB_UO", false},
};

} // namespace filtrobase_impl
} // namespace

void CondicaoFiltro::append(const CondicaoFiltro& other)
{
    sql += other.sql;
    params.insert(params.end(), other.params.begin(), other.params.end());
}

QString mensagemCodigoInvalido(const QString& nome, const QString& codigo)
{
    return filtrobase_impl::mensagemCodigo(nome, codigo);
}

QString matriculaSete(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? t : t.rightJustified(7, u'0');
}

QString validarEscolhas(const FiltroBaseEscolhas& e)
{
    using namespace filtrobase_impl;
    if (e.filtrarVinculos && e.vinculos.isEmpty())
        return kSemVinculo;
    // The boxes give at most these; anything longer cannot be a competence.
    if (e.ano.size() > 4 || e.mes.size() > 2 || e.tipoFolha.size() > 1)
        return QStringLiteral("Competência inválida: ano \"%1\", mês \"%2\", tipo de folha \"%3\".")
            .arg(e.ano, e.mes, e.tipoFolha);
    if (e.avancado) {
        const std::pair<const FiltroLista*, const QString*> listas[] = {
            {&e.listaFunc, &kNomeMatricula}, {&e.listaOrgao, &kNomeOrgao}, {&e.listaLota, &kNomeLotacao},
            {&e.listaCargo, &kNomeCargo},    {&e.listaDepto, &kNomeDepto}, {&e.listaSetor, &kNomeSetor},
            {&e.listaFonte, &kNomeFonte},    {&e.listaUO, &kNomeUO}};
        for (const auto& [lista, nome] : listas) {
            const QString m = validarLista(*lista, *nome, lista == &e.listaFunc);
            if (!m.isEmpty())
                return m;
        }
    } else {
        if (!e.matricula.trimmed().isEmpty() && !matriculaValida(e.matricula))
            return mensagemCodigo(kNomeMatricula, e.matricula);
        const std::pair<const QString*, const QString*> codigos[] = {
            {&e.funcionario, &kNomeFuncionario}, {&e.orgao, &kNomeOrgao}, {&e.lotacao, &kNomeLotacao},
            {&e.cargo, &kNomeCargo},             {&e.depto, &kNomeDepto}, {&e.setor, &kNomeSetor},
            {&e.fonte, &kNomeFonte},             {&e.unidOrc, &kNomeUO}};
        for (const auto& [codigo, nome] : codigos)
            if (!codigo->trimmed().isEmpty() && !inteiro(*codigo))
                return mensagemCodigo(*nome, *codigo);
    }
    for (const QString& banco : e.listaBanco.codigos)
        if (!bancoValido(banco))
            return mensagemCodigo(kNomeBanco, banco);
    return {};
}

CondicaoFiltro condicaoLista(const QString& coluna, const FiltroLista& lista, const QString& prefixo, bool texto)
{
    static const QRegularExpression plainName(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    static const QRegularExpression plainPrefix(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(coluna).hasMatch() || !plainPrefix.match(prefixo).hasMatch())
        throw std::invalid_argument("condicaoLista: column and prefix must be plain names");
    CondicaoFiltro c;
    if (lista.codigos.isEmpty())
        return c;
    QStringList nomes;
    for (int i = 0; i < lista.codigos.size(); ++i) {
        const QString nome = prefixo + QString::number(i + 1);
        nomes << QLatin1Char(':') + nome;
        const QString& codigo = lista.codigos.at(i);
        if (texto) {
            c.params.emplace_back(nome, db::Value(codigo.trimmed()));
        } else {
            const auto v = filtrobase_impl::inteiro(codigo);
            if (!v)
                throw FiltroBaseErro(filtrobase_impl::mensagemCodigo(coluna, codigo));
            c.params.emplace_back(nome, db::Value(*v));
        }
    }
    c.sql = QStringLiteral(" AND ") + coluna + (lista.excluir ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    return c;
}

CondicaoFiltro filtroBase(const FiltroBaseEscolhas& e, FiltroSobre sobre, bool filtrarComp)
{
    using namespace filtrobase_impl;
    const QString erro = validarEscolhas(e);
    if (!erro.isEmpty())
        throw FiltroBaseErro(erro);

    const bool folha = sobre == FiltroSobre::Folha;
    const QString a = folha ? QStringLiteral("F.") : QStringLiteral("VF.");
    CondicaoFiltro c;

    // The bond types before the competence over the bonds, after it over the pay rows.
    FiltroLista tipos;
    tipos.excluir = false;
    if (e.filtrarVinculos)
        for (std::int64_t v : e.vinculos)
            tipos.codigos << QString::number(v);
    const CondicaoFiltro vinculos = condicaoLista(a + QStringLiteral("VINCULO"), tipos, QStringLiteral("FB_VINC"), false);

    const FuncaoGeral::SqlParams competencia = {{QStringLiteral("FB_MES"), db::Value(e.mes)},
                                                {QStringLiteral("FB_ANO"), db::Value(e.ano)},
                                                {QStringLiteral("FB_TIPOFOLHA"), db::Value(e.tipoFolha)}};
    if (folha) {
        if (filtrarComp) {
            c.sql += QStringLiteral(" AND F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA");
            c.params.insert(c.params.end(), competencia.begin(), competencia.end());
        }
        c.append(vinculos);
    } else {
        c.append(vinculos);
        if (filtrarComp && !e.mes.isEmpty() && !e.ano.isEmpty() && !e.tipoFolha.isEmpty()) {
            c.sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.MES_REF = :FB_MES "
                                    "AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA)");
            c.params.insert(c.params.end(), competencia.begin(), competencia.end());
        }
    }

    if (e.avancado) {
        for (const Coluna& col : kListas)
            c.append(condicaoLista(QString::fromLatin1(folha ? col.folha : col.vinculo), e.*(col.lista),
                                   QString::fromLatin1(col.prefixo), col.texto));
    } else {
        basicoInteiro(c, e.funcionario, a + QStringLiteral("CD_FUNCIONA"), QStringLiteral("FB_FUNCIONA"), kNomeFuncionario);
        basicoMatricula(c, e.matricula, a + QStringLiteral("MATRICULA"));
        basicoInteiro(c, e.orgao, folha ? QStringLiteral("F.CD_ORGAO") : QStringLiteral("VF.ORGAO"),
                      QStringLiteral("FB_ORGAO"), kNomeOrgao);
        basicoInteiro(c, e.lotacao, folha ? QStringLiteral("F.CD_LOTA") : QStringLiteral("VF.LOTACAO"),
                      QStringLiteral("FB_LOTACAO"), kNomeLotacao);
        basicoInteiro(c, e.cargo, folha ? QStringLiteral("F.CD_CARGO") : QStringLiteral("VF.CARGO"),
                      QStringLiteral("FB_CARGO"), kNomeCargo);
        basicoInteiro(c, e.depto, folha ? QStringLiteral("F.CD_DEPTO") : QStringLiteral("VF.DEPARTAMENTO"),
                      QStringLiteral("FB_DEPTO"), kNomeDepto);
        basicoInteiro(c, e.setor, folha ? QStringLiteral("F.CD_SETOR") : QStringLiteral("VF.SETOR"),
                      QStringLiteral("FB_SETOR"), kNomeSetor);
        basicoInteiro(c, e.fonte, folha ? QStringLiteral("F.CD_FONTE") : QStringLiteral("VF.FONTE"),
                      QStringLiteral("FB_FONTE"), kNomeFonte);
        basicoInteiro(c, e.unidOrc, a + QStringLiteral("CD_UNID_ORC"), QStringLiteral("FB_UNIDORC"), kNomeUO);
    }
    return c;
}

CondicaoFiltro filtroBanco(const FiltroBaseEscolhas& e, const QString& coluna)
{
    for (const QString& banco : e.listaBanco.codigos)
        if (!filtrobase_impl::bancoValido(banco))
            throw FiltroBaseErro(filtrobase_impl::mensagemCodigo(filtrobase_impl::kNomeBanco, banco));
    return condicaoLista(coluna, e.listaBanco, QStringLiteral("FB_BANCO"), true);
}

QString linhaResumo(const QString& titulo, const QString& valor)
{
    const QString linha = FuncaoGeral::PadRightChar(titulo, u'.', 10) + QStringLiteral(" : ") + valor;
    return QLatin1Char(' ') + linha.left(60).leftJustified(60, u' ');
}

QString textoVinculo(std::int64_t codigo, const QString& nome)
{
    return QString::number(codigo).rightJustified(2, u' ') + QLatin1Char('-') + nome;
}

std::vector<LinhaFiltro> resumoAvancado(const FuncaoGeral::DbCtx& c, const FiltroBaseEscolhas& e)
{
    struct Consulta
    {
        const FiltroLista* lista;
        const char* sql;      // the list's condition is appended
        const char* coluna;
        bool texto;
        const char* tipo;
    };
    const Consulta consultas[] = {
        {&e.listaFunc,
         "SELECT VF.MATRICULA AS CODIGO, FUNC.NOME FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF "
         "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA",
         "VF.MATRICULA", true, "Vínculos dos Funcionários"},
        {&e.listaLota, "SELECT CODIGO, NOME FROM LOTACAO WHERE 1 = 1", "CODIGO", false, "Lotações"},
        {&e.listaOrgao, "SELECT CODIGO, NOME FROM ORGAO WHERE 1 = 1", "CODIGO", false, "Órgãos"},
        {&e.listaSetor, "SELECT CODIGO, NOME FROM SETOR WHERE 1 = 1", "CODIGO", false, "Setores"},
        {&e.listaFonte, "SELECT CODIGO, NOME FROM FONTE WHERE 1 = 1", "CODIGO", false, "Fontes"},
        {&e.listaDepto, "SELECT CODIGO, NOME FROM DEPARTAMENTO WHERE 1 = 1", "CODIGO", false, "Departamentos"},
        {&e.listaUO, "SELECT CODIGO, NOME FROM UNID_ORC WHERE 1 = 1", "CODIGO", false, "Unidades Orçamentárias"},
        {&e.listaCargo, "SELECT CODIGO, NOME FROM CARGOS WHERE 1 = 1", "CODIGO", false, "Cargos"},
    };
    std::vector<LinhaFiltro> linhas;
    for (const Consulta& q : consultas) {
        if (q.lista->codigos.isEmpty())
            continue;
        const CondicaoFiltro cond =
            condicaoLista(QString::fromLatin1(q.coluna), *q.lista, QStringLiteral("FB_RES"), q.texto);
        auto qry = FuncaoGeral::fgdb::Abrir(c, QString::fromLatin1(q.sql) + cond.sql, cond.params);
        while (qry->next()) {
            const QString descricao = qry->value(QStringLiteral("CODIGO")).toString().trimmed() + QStringLiteral(" - ")
                                      + qry->value(QStringLiteral("NOME")).toString().trimmed();
            linhas.push_back({QString::fromUtf8(q.tipo), descricao.left(60)});
        }
    }
    return linhas;
}

namespace {
namespace filtrobase_impl {
// A numbered key is made of digits; anything else names no unit.
bool numeroValido(const QString& numero)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,20}$"));
    return re.match(numero.trimmed()).hasMatch();
}
} // namespace filtrobase_impl
} // namespace

QString codigoUnidOrcPorNumero(const FuncaoGeral::DbCtx& c, const QString& numero)
{
    if (!filtrobase_impl::numeroValido(numero))
        return {};
    return FuncaoGeral::FindBySql(
        c,
        QStringLiteral("SELECT UO.CODIGO FROM ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = O.CODIGO "
                       "AND O.NUM_ORGAO || UO.NUM_UO = CAST(:NUMERO AS VARCHAR(20))"),
        {{QStringLiteral("NUMERO"), db::Value(numero.trimmed())}}, QStringLiteral("CODIGO"));
}

QString codigoSetorPorNumero(const FuncaoGeral::DbCtx& c, const QString& numero)
{
    if (!filtrobase_impl::numeroValido(numero))
        return {};
    return FuncaoGeral::FindBySql(
        c,
        QStringLiteral("SELECT S.CODIGO FROM SETOR S, ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = O.CODIGO "
                       "AND UO.CODIGO = S.CD_UNID_ORC AND O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR = CAST(:NUMERO AS VARCHAR(20))"),
        {{QStringLiteral("NUMERO"), db::Value(numero.trimmed())}}, QStringLiteral("CODIGO"));
}

} // namespace data
