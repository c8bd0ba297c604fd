#include "bank/RemessaPagamento.h"

#include "data/AgenciaConta.h"
#include "data/ArquivosGerados.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"

#include <optional>
#include <tuple>
#include <vector>

namespace bank {

namespace {
namespace remessa_impl {

const QString kContaZerada = QStringLiteral("'000000000000'");

// FROM and WHERE of the selection and of its open-payroll check.
data::CondicaoFiltro origem(const SelecaoRemessa& s)
{
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
        " FROM FOLHA F, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO V, SETOR S, LOTACAO L, PROVENTOS P, ORGAO O"
        " WHERE P.CODIGO = F.CD_PROVENTO AND P.ACUM_LIQUIDO = 'S'"
        " AND F.CD_FUNCIONA = FUNC.MATRICULA AND V.MATRICULA = F.MATRICULA AND V.BANCO = :RP_BANCO"
        " AND F.CD_SETOR = S.CODIGO AND F.CD_ORGAO = O.CODIGO AND F.CD_LOTA = L.CODIGO");
    c.params.emplace_back(QStringLiteral("RP_BANCO"), db::Value(s.banco));
    if (!s.nivel.isEmpty()) {
        c.sql += QStringLiteral(" AND V.NIVEL = :RP_NIVEL");
        c.params.emplace_back(QStringLiteral("RP_NIVEL"), db::Value(s.nivel));
    }
    // The competence (year, month, payroll type), the bond types and the codes chosen.
    c.append(data::filtroBase(s.filtro, data::FiltroSobre::Folha, true));
    if (s.contaZerada)
        c.sql += QStringLiteral(" AND V.CONTA = ") + kContaZerada;
    if (s.comConta)
        c.sql += QStringLiteral(" AND V.CONTA <> ") + kContaZerada;
    return c;
}

QString colunaGrupo(Agrupamento a)
{
    switch (a) {
    case Agrupamento::Orgao:
        return QStringLiteral("F.CD_ORGAO");
    case Agrupamento::Fonte:
        return QStringLiteral("F.CD_FONTE");
    case Agrupamento::Setor:
        return QStringLiteral("F.CD_SETOR");
    case Agrupamento::Lotacao:
        return QStringLiteral("F.CD_LOTA");
    case Agrupamento::Cargo:
        return QStringLiteral("F.CD_CARGO");
    case Agrupamento::Nenhum:
        break;
    }
    return {};
}

struct Colunas
{
    int valor, nome, rua, nrua, complemento, bairro, cep, codIbge, tipoConta, banco, agencia, dvAgencia, conta, cpf,
        matricula, cdOrgao, cdFonte, cdCargo, lotacao, setor, nsetor, numOrgao, numSetor, nlotacao, total;

    explicit Colunas(const db::Query& q)
    {
        const auto i = [&q](const char* n) {
            const int c = q.columnIndex(QString::fromLatin1(n));
            if (c < 0)
                throw std::logic_error(std::string("remittance selection without column ") + n);
            return c;
        };
        valor = i("VALOR_LIQUIDO");
        nome = i("NOME");
        rua = i("RUA");
        nrua = i("NRUA");
        complemento = i("COMPLEMENTO");
        bairro = i("BAIRRO");
        cep = i("CEP");
        codIbge = i("COD_IBGE");
        tipoConta = i("TIPO_CONTA");
        banco = i("BANCO");
        agencia = i("AGENCIA");
        // Not every selection reads the branch's check character.
        dvAgencia = q.columnIndex(QStringLiteral("DV_AGENCIA"));
        conta = i("CONTA");
        cpf = i("CPF");
        matricula = i("MATRICULA");
        cdOrgao = i("CD_ORGAO");
        cdFonte = i("CD_FONTE");
        cdCargo = i("CD_CARGO");
        lotacao = i("LOTACAO");
        setor = i("SETOR");
        nsetor = i("NSETOR");
        numOrgao = i("NUM_ORGAO");
        numSetor = i("NUM_SETOR");
        nlotacao = i("NLOTACAO");
        total = i("TOTAL_LINHAS");
    }
};

struct Negativo
{
    QString matricula;
};
struct Parado
{
};

} // namespace remessa_impl
} // namespace

QString LinhaRemessa::valorGrupo(Agrupamento a) const
{
    switch (a) {
    case Agrupamento::Orgao:
        return QString::number(cdOrgao);
    case Agrupamento::Fonte:
        return QString::number(cdFonte);
    case Agrupamento::Setor:
        return QString::number(setor);
    case Agrupamento::Lotacao:
        return QString::number(lotacao);
    case Agrupamento::Cargo:
        return QString::number(cdCargo);
    case Agrupamento::Nenhum:
        break;
    }
    return {};
}

Municipios::Municipios(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT COD_IBGE, NOME_MUNICIPIO, COD_UF FROM MUNICIPIO"));
    q.execute();
    while (q.next())
        m_porCodigo.insert(q.value(0).toString().trimmed(), {q.value(1).toString(), q.value(2).toString().trimmed()});
}

data::CondicaoFiltro consultaRemessa(const SelecaoRemessa& s)
{
    using namespace remessa_impl;
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
        "SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) VALOR_LIQUIDO,"
        " FUNC.RUA, FUNC.NRUA, FUNC.NOME, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.CEP, FUNC.COD_IBGE, V.TIPO_CONTA,"
        " V.BANCO, V.AGENCIA, V.DV_AGENCIA, V.CONTA, FUNC.CPF,");
    if (s.unificarMatriculas)
        c.sql += QStringLiteral(" CAST(FUNC.MATRICULA AS VARCHAR(7)) MATRICULA, 0 AS CD_ORGAO, 0 AS CD_FONTE, 0 AS CD_CARGO,"
                                " 0 AS LOTACAO, 0 AS SETOR, '-' NSETOR, '-' NUM_ORGAO, '-' NUM_SETOR, '-' NLOTACAO,");
    else
        c.sql += QStringLiteral(" V.MATRICULA, F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO, F.CD_LOTA AS LOTACAO, F.CD_SETOR AS SETOR,"
                                " O.NOME || '-' || S.NOME NSETOR, O.NUM_ORGAO, S.NUM_SETOR, L.NOME NLOTACAO,");
    // The number of rows rides on every row, so that the one reading knows the total at once.
    c.sql += QStringLiteral(" COUNT(*) OVER () TOTAL_LINHAS");
    c.append(origem(s));
    if (s.unificarMatriculas)
        c.sql += QStringLiteral(" GROUP BY FUNC.NOME, F.CD_FUNCIONA, FUNC.MATRICULA, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.CEP,"
                                " FUNC.COD_IBGE, V.TIPO_CONTA, V.BANCO, V.AGENCIA, V.DV_AGENCIA, V.CONTA, FUNC.CPF, FUNC.RUA,"
                                " FUNC.NRUA");
    else
        c.sql += QStringLiteral(" GROUP BY FUNC.NOME, F.MATRICULA, V.MATRICULA, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.CEP,"
                                " FUNC.COD_IBGE, V.TIPO_CONTA, V.BANCO, V.AGENCIA, V.DV_AGENCIA, V.CONTA, FUNC.CPF, F.CD_LOTA,"
                                " F.CD_SETOR,"
                                " S.NOME, L.NOME, F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO, O.NOME, O.NUM_ORGAO, S.NUM_SETOR,"
                                " FUNC.RUA, FUNC.NRUA");
    QStringList ordem;
    // Unified rows carry no organ, sector or other column to group by.
    if (s.grupo != Agrupamento::Nenhum && !s.unificarMatriculas)
        ordem << colunaGrupo(s.grupo);
    if (s.agruparOrgaoSetor && !s.unificarMatriculas)
        ordem << QStringLiteral("F.CD_ORGAO") << QStringLiteral("F.CD_SETOR");
    if (ordem.isEmpty() && s.ordem != Agrupamento::Nenhum && !s.unificarMatriculas)
        ordem << ordemGrupo(s.ordem, s.setorNumerado, nullptr) << QStringLiteral("FUNC.NOME");
    if (ordem.isEmpty() && s.ordemMatricula)
        ordem << (s.unificarMatriculas ? QStringLiteral("CAST(FUNC.MATRICULA AS VARCHAR(7))") : QStringLiteral("V.MATRICULA"));
    if (!ordem.isEmpty())
        c.sql += QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    return c;
}

data::CondicaoFiltro consultaFolhasRemessa(const SelecaoRemessa& s)
{
    data::CondicaoFiltro c;
    c.sql = QStringLiteral("SELECT F.ANO_REF || F.MES_REF COMP, F.CD_ORGAO, F.TIPOFOLHA");
    c.append(remessa_impl::origem(s));
    c.sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, F.CD_ORGAO, F.TIPOFOLHA");
    return c;
}

data::CondicaoFiltro consultaRelatorioPagamento(const data::FiltroBaseEscolhas& e, const QString& banco,
                                               Agrupamento grupo, bool numerado, QString* campo)
{
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
        "SELECT COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) VALOR_LIQUIDO,"
        " FUNC.NOME, FUNC.RUA, FUNC.NRUA, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.CEP, FUNC.COD_IBGE,"
        " V.TIPO_CONTA, V.BANCO, V.AGENCIA, V.CONTA, FUNC.CPF, F.CD_LOTA LOTACAO, F.CD_SETOR SETOR,"
        " O.NOME || '-' || S.NOME NSETOR, O.NUM_ORGAO, S.NUM_SETOR, L.NOME NLOTACAO, V.MATRICULA,"
        " F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO"
        " FROM FOLHA F, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO V, SETOR S, LOTACAO L, PROVENTOS P, ORGAO O"
        " WHERE P.CODIGO = F.CD_PROVENTO AND P.ACUM_LIQUIDO = 'S' AND F.CD_FUNCIONA = FUNC.MATRICULA"
        " AND V.MATRICULA = F.MATRICULA AND F.CD_SETOR = S.CODIGO AND F.CD_LOTA = L.CODIGO AND F.CD_ORGAO = O.CODIGO");
    // The bond's own type as well as the pay row's.
    data::FiltroLista tipos;
    tipos.excluir = false;
    for (std::int64_t v : e.vinculos)
        tipos.codigos << QString::number(v);
    c.append(data::condicaoLista(QStringLiteral("V.VINCULO"), tipos, QStringLiteral("RP_VINC"), false));
    c.append(data::filtroBase(e, data::FiltroSobre::Folha, true));
    if (e.avancado) {
        c.append(data::filtroBanco(e, QStringLiteral("V.BANCO")));
    } else if (!banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND V.BANCO = :RP_BANCO");
        c.params.emplace_back(QStringLiteral("RP_BANCO"), db::Value(banco.trimmed()));
    }
    c.sql += QStringLiteral(
        " GROUP BY FUNC.NOME, V.MATRICULA, F.CD_LOTA, F.CD_SETOR, FUNC.CEP, V.TIPO_CONTA, V.BANCO, V.AGENCIA, V.CONTA,"
        " S.NOME, L.NOME, F.MATRICULA, FUNC.RUA, FUNC.NRUA, FUNC.COMPLEMENTO, FUNC.BAIRRO, FUNC.COD_IBGE, FUNC.CPF,"
        " F.CD_ORGAO, F.CD_FONTE, F.CD_CARGO, O.NOME, O.NUM_ORGAO, S.NUM_SETOR");
    QString nome;
    const QString ordem = ordemGrupo(grupo, numerado, &nome);
    if (!ordem.isEmpty())
        c.sql += QStringLiteral(" ORDER BY ") + ordem + QStringLiteral(", FUNC.NOME");
    if (campo)
        *campo = nome;
    return c;
}

QString ordemGrupo(Agrupamento grupo, bool numerado, QString* campo)
{
    QString ordem;
    QString nome;
    switch (grupo) {
    case Agrupamento::Orgao:
        ordem = QStringLiteral("F.CD_ORGAO");
        nome = QStringLiteral("CD_ORGAO");
        break;
    case Agrupamento::Fonte:
        ordem = QStringLiteral("F.CD_FONTE");
        nome = QStringLiteral("CD_FONTE");
        break;
    case Agrupamento::Setor:
        ordem = numerado ? QStringLiteral("O.NUM_ORGAO, S.NUM_SETOR") : QStringLiteral("F.CD_SETOR");
        nome = numerado ? QStringLiteral("NUM_ORGAO;NUM_SETOR") : QStringLiteral("SETOR");
        break;
    case Agrupamento::Lotacao:
        ordem = QStringLiteral("F.CD_LOTA");
        nome = QStringLiteral("LOTACAO");
        break;
    case Agrupamento::Cargo:
        ordem = QStringLiteral("F.CD_CARGO");
        nome = QStringLiteral("CD_CARGO");
        break;
    case Agrupamento::Nenhum:
        break;
    }
    if (campo)
        *campo = nome;
    return ordem;
}

bool haFolhasAbertas(const FuncaoGeral::DbCtx& c, const SelecaoRemessa& s)
{
    // The selection lies in one payroll; when it is closed as a whole, so is every part of it.
    if (FuncaoGeral::VerificaFolhaFechada(c, s.filtro.ano + s.filtro.mes, s.filtro.tipoFolha))
        return false;
    std::vector<std::tuple<QString, QString, QString>> grupos;
    {
        const data::CondicaoFiltro q = consultaFolhasRemessa(s);
        FuncaoGeral::QryTemp t(c.tx);
        FuncaoGeral::SelectSQL(t, q.sql, q.params, false, c.env);
        while (t.next())
            grupos.emplace_back(t.value(0).toString(), t.value(2).toString().trimmed(), t.value(1).toString());
    }
    for (const auto& [comp, tipo, orgao] : grupos)
        if (!FuncaoGeral::VerificaFolhaFechada(c, comp, tipo, orgao))
            return true;
    return false;
}

QString campoAgrupamento(const SelecaoRemessa& s, bool numerado)
{
    if (!s.agruparOrgaoSetor || s.unificarMatriculas)
        return {};
    return numerado ? QStringLiteral("NUM_ORGAO;NUM_SETOR") : QStringLiteral("SETOR");
}

qint64 lerRemessa(db::Transaction& tx, const data::CondicaoFiltro& consulta,
                  const std::function<void(const LinhaRemessa&, qint64 total)>& linha, const FuncaoGeral::SqlEnv* env)
{
    std::optional<db::Query> aberta;
    const auto abrir = [&] {
        aberta.emplace(tx, consulta.sql);
        for (const auto& [nome, valor] : consulta.params)
            aberta->bind(nome, valor);
        aberta->execute();
    };
    if (env) {
        QStringList nomes;
        for (const auto& p : consulta.params)
            nomes << p.first;
        FuncaoGeral::SelectSQLCom(consulta.sql, nomes, false, *env, abrir, true);
    } else {
        abrir();
    }
    db::Query& q = *aberta;
    const remessa_impl::Colunas i(q);
    qint64 lidas = 0;
    qint64 total = 0;
    LinhaRemessa l;
    const auto texto = [&q](int c) { return q.value(c).toString(); };
    while (q.next()) {
        if (lidas == 0)
            total = q.value(i.total).toInt();
        l.valorLiquido = q.value(i.valor).toCurrency();
        l.nome = texto(i.nome);
        l.rua = texto(i.rua);
        l.nrua = texto(i.nrua);
        l.complemento = texto(i.complemento);
        l.bairro = texto(i.bairro);
        l.cep = texto(i.cep);
        l.codIbge = texto(i.codIbge);
        l.tipoConta = texto(i.tipoConta);
        l.banco = texto(i.banco);
        l.agencia = texto(i.agencia);
        l.dvAgencia = i.dvAgencia < 0 ? QString() : texto(i.dvAgencia);
        l.conta = texto(i.conta);
        l.cpf = texto(i.cpf);
        l.matricula = texto(i.matricula);
        l.cdOrgao = q.value(i.cdOrgao).toInt();
        l.cdFonte = q.value(i.cdFonte).toInt();
        l.cdCargo = q.value(i.cdCargo).toInt();
        l.lotacao = q.value(i.lotacao).toInt();
        l.setor = q.value(i.setor).toInt();
        l.nsetor = texto(i.nsetor);
        l.numOrgao = texto(i.numOrgao);
        l.numSetor = texto(i.numSetor);
        l.nlotacao = texto(i.nlotacao);
        ++lidas;
        linha(l, total);
    }
    return lidas;
}

ResultadoRemessa executarRemessa(const FuncaoGeral::DbCtx& c, const ExecucaoRemessa& e)
{
    using namespace remessa_impl;
    ResultadoRemessa r;
    const data::CondicaoFiltro consulta = consultaRemessa(e.selecao);
    const Municipios municipios(c.tx);

    textfile::Output saida;
    if (e.renomear)
        saida.setRename(e.renomear);
    std::unique_ptr<FormatoRemessa> formato;
    textfile::Writer* w = nullptr;
    QString grupoAtual;
    const bool dividir = e.selecao.grupo != Agrupamento::Nenhum && !e.selecao.unificarMatriculas;

    const auto terminar = [&] {
        try {
            formato->terminar(*w);
        } catch (const textfile::FieldError& x) {
            throw RecusaRemessa(QStringLiteral("Registros finais do arquivo: ") + x.message());
        }
    };
    const auto abrir = [&](const QString& nome) {
        formato = e.formato();
        w = &saida.open(nome, formato->opcoes());
        try {
            formato->adicionais(saida);
            formato->iniciar(*w);
        } catch (const textfile::FieldError& x) {
            throw RecusaRemessa(QStringLiteral("Dados da entidade e da conta pagadora: ") + x.message());
        }
    };

    try {
        r.linhas = lerRemessa(c.tx, consulta, [&](const LinhaRemessa& l, qint64 total) {
            if (e.progresso && !e.progresso(r.linhas, total))
                throw Parado{};
            ++r.linhas;
            if (l.valorLiquido < sys::Currency())
                throw Negativo{l.matricula};
            if (dividir) {
                const QString valor = l.valorGrupo(e.selecao.grupo);
                if (w && valor != grupoAtual) {
                    terminar();
                    w = nullptr;
                }
                if (!w)
                    abrir(saida.fileCount() == 0 ? e.arquivo : e.nomeArquivoGrupo(valor));
                grupoAtual = valor;
            } else if (!w) {
                abrir(e.arquivo);
            }
            if (l.valorLiquido.isZero()) {
                ++r.zerados;
                if (!e.incluirZerados)
                    return;
            }
            // The branch as the clerk registered it, or the bond named.
            if (const auto recusa = data::recusaAgenciaGravada(l.banco, l.agencia, l.dvAgencia))
                throw RecusaRemessa(QStringLiteral("Matrícula %1 (%2): %3").arg(l.matricula.trimmed(), l.nome.trimmed(),
                                                                                *recusa));
            try {
                formato->pagamento(*w, l, municipios.de(l.codIbge));
            } catch (const textfile::FieldError& x) {
                throw RecusaRemessa(QStringLiteral("Matrícula %1 (%2): %3").arg(l.matricula.trimmed(), l.nome.trimmed(),
                                                                                x.message()));
            }
            ++r.pagamentos;
            r.total += l.valorLiquido;
        }, &c.env);
    } catch (const Negativo& n) {
        r.situacao = ResultadoRemessa::Situacao::Negativo;
        r.matriculaNegativa = n.matricula;
        return r;
    } catch (const Parado&) {
        r.situacao = ResultadoRemessa::Situacao::Cancelado;
        return r;
    }
    if (r.linhas == 0) {
        r.situacao = ResultadoRemessa::Situacao::SemRegistros;
        return r;
    }
    terminar();

    try {
        if (e.historico)
            e.historico(c.tx);
        // The history row and the files' rows are committed before the files take their names.
        r.arquivos = data::gravarComHistorico(saida, c.tx, &r.avisos, e.confirmar, e.origem);
    } catch (const textfile::PlacementError&) {
        // Committed already: the history names the files that did not go in place.
        throw;
    } catch (...) {
        // Not committed: the history row goes with the files that never took their names.
        c.tx.rollbackRetaining();
        throw;
    }
    r.situacao = ResultadoRemessa::Situacao::Gerado;
    return r;
}

} // namespace bank
