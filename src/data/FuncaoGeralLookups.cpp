#include "data/FuncaoGeralLookups.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "platform/dataset/Dataset.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <limits>
#include <stdexcept>

namespace FuncaoGeral {

namespace {
namespace lkimpl {

// The operator that holds every right without a row of its own.
const QString kOperadorReservado = QStringLiteral("root");

const QString kCodigo = QStringLiteral("CODIGO");

// Text of a CHAR column without the server's padding.
QString semPreenchimento(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

std::optional<std::int64_t> inteiro(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (!(ch.isDigit() && ch.unicode() < 128) && !(i == 0 && (ch == u'-' || ch == u'+')))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A name looked up through a temporary query with one code parameter.
QString nomePorCodigo(const DbCtx& c, const QString& sql, const db::Value& codigo, const QString& coluna,
    db::Transaction* banco = nullptr)
{
    return fgdb::PrimeiroTexto(c, sql, {{kCodigo, codigo}}, coluna, banco);
}

// A name looked up by re-running a shared dataset with one code parameter.
QString nomeNoDataset(
    const DbCtx& c, ds::Dataset& dataset, const QString& sql, const db::Value& codigo, const QString& coluna)
{
    if (!fgdb::Reabrir(c, dataset, sql, {{kCodigo, codigo}}))
        return {};
    return fgdb::TextoCampo(dataset, coluna);
}

// The code of a structure row is empty, or the same as the given one (as
// numbers when both are numbers).
bool vazioOuIgual(const std::optional<db::Value>& coluna, const QString& dado)
{
    if (!coluna || coluna->isNull())
        return true;
    const QString valor = coluna->toString().trimmed();
    if (valor.isEmpty())
        return true;
    const auto a = inteiro(valor);
    const auto b = inteiro(dado);
    if (a && b)
        return *a == *b;
    return valor == dado.trimmed();
}

bool identificadorSimples(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(nome).hasMatch();
}

void exigirIdentificador(const QString& nome)
{
    if (!identificadorSimples(nome))
        throw std::invalid_argument(
            QStringLiteral("Nome de tabela ou campo inválido: \"%1\".").arg(nome).toStdString());
}

// One column of a posting's or sector's row by its code (nullopt when none).
std::optional<db::Value> colunaDe(const DbCtx& c, const QString& tabela, const QString& coluna, const QString& codigo)
{
    return fgdb::Primeiro(c, QStringLiteral("select * from %1 where CODIGO = :CODIGO").arg(tabela),
        {{kCodigo, ParamInteiro(codigo)}}, coluna);
}

// The maximum of a number column plus one, padded; `primeiro` when there is none.
QString proximoNumero(const DbCtx& c, const QString& sql, const SqlParams& params, const QString& coluna, int digitos)
{
    const auto v = fgdb::Primeiro(c, sql, params, coluna);
    if (!v || v->isNull() || v->toString().trimmed().isEmpty())
        return QStringLiteral("1").rightJustified(digitos, u'0');
    const auto n = inteiro(v->toString());
    if (!n)
        throw data::ConversionError(
            QStringLiteral("'%1' não é um número válido.").arg(v->toString().trimmed()).toStdString());
    return QString::number(*n + 1).rightJustified(digitos, u'0');
}

QString formatarSalario(sys::Currency valor)
{
    // "###,###,##0.00" in the machine's regional format: grouped whole part,
    // two decimals rounded half away from zero.
    // The C locale leaves the groups out by default; the pattern wants them.
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    const std::int64_t cents = valor.toCents();
    const std::int64_t absCents = cents < 0 ? -cents : cents;
    QString text = loc.toString(qlonglong(absCents / 100)) + loc.decimalPoint()
        + QString::number(absCents % 100).rightJustified(2, u'0');
    if (cents < 0)
        text.prepend(loc.negativeSign());
    return text;
}

} // namespace lkimpl
} // namespace

// ------------------------------------------------------------- context and helpers

DbCtx ContextoDe(TDm& dm, TDmAux* dmAux, const SqlEnv& env)
{
    return DbCtx {dm.VADIravid, env, &dm, dmAux};
}

db::Value ParamInteiro(const QString& codigo)
{
    const auto v = lkimpl::inteiro(codigo);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return {};
    return db::Value(*v);
}

db::Value ParamTexto(const QString& codigo, int tamanho)
{
    if (codigo.size() > tamanho)
        return {};
    return db::Value(codigo);
}

namespace fgdb {

std::unique_ptr<QryTemp> Abrir(const DbCtx& c, const QString& sql, const SqlParams& params, db::Transaction* banco)
{
    auto q = CriaQryTemp(banco ? *banco : c.tx);
    SelectSQL(*q, sql, params, false, c.env);
    return q;
}

std::optional<db::Value> Primeiro(
    const DbCtx& c, const QString& sql, const SqlParams& params, const QString& coluna, db::Transaction* banco)
{
    auto q = Abrir(c, sql, params, banco);
    if (!q->next())
        return std::nullopt;
    return q->value(coluna);
}

QString PrimeiroTexto(
    const DbCtx& c, const QString& sql, const SqlParams& params, const QString& coluna, db::Transaction* banco)
{
    const auto v = Primeiro(c, sql, params, coluna, banco);
    return v ? v->toString() : QString();
}

bool Reabrir(const DbCtx& c, ds::Dataset& dataset, const QString& sql, const SqlParams& params)
{
    SelectSQL(dataset, sql, params, false, c.env);
    dataset.first();
    return !dataset.isEmpty();
}

QString TextoCampo(const ds::Dataset& dataset, const QString& coluna)
{
    return dataset.fieldByName(coluna).value().toString();
}

ds::Dataset& DatasetDm(const DbCtx& c, const QString& nome)
{
    if (!c.dm)
        throw std::logic_error("FuncaoGeral: this routine needs the main data module");
    return c.dm->dataset(nome);
}

ds::Dataset& TblGeral(const DbCtx& c)
{
    if (!c.dmAux)
        throw std::logic_error("FuncaoGeral: this routine needs the auxiliary data module");
    return c.dmAux->TblGeral;
}

} // namespace fgdb

// ------------------------------------------------------------- lookups

QString MostrarCargo(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM CARGOS WHERE CODIGO = :CODIGO ORDER BY NOME"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString Mostrardepto(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM DEPARTAMENTO WHERE CODIGO = :CODIGO ORDER BY NOME"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarSetor(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM SETOR WHERE CODIGO = :CODIGO ORDER BY NOME"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarLotacao(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM LOTACAO WHERE CODIGO = :CODIGO ORDER BY NOME"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarOrgao(const DbCtx& c, const QString& codigo, db::Transaction* banco)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM ORGAO WHERE CODIGO = :CODIGO"), ParamInteiro(codigo),
        QStringLiteral("NOME"), banco);
}

QString MostrarOrgaobyNum(const DbCtx& c, const QString& numero, std::int64_t& codigo)
{
    if (numero.isEmpty())
        return {};
    auto q = fgdb::Abrir(c, QStringLiteral("SELECT * FROM ORGAO WHERE NUM_ORGAO = :NUM_ORGAO"),
        {{QStringLiteral("NUM_ORGAO"), ParamTexto(numero, 2)}});
    if (!q->next()) {
        codigo = -1;
        return {};
    }
    codigo = q->value(lkimpl::kCodigo).toInt();
    return q->value(QStringLiteral("NOME")).toString();
}

QString MostrarUnidOrc(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomeNoDataset(c, fgdb::DatasetDm(c, QStringLiteral("TblUnidOrc")),
        QStringLiteral("SELECT * FROM UNID_ORC WHERE CODIGO = :CODIGO"), ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarFonte(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomeNoDataset(c, fgdb::DatasetDm(c, QStringLiteral("TblFonte")),
        QStringLiteral("SELECT * FROM FONTE WHERE CODIGO = :CODIGO ORDER BY NOME"), ParamInteiro(codigo),
        QStringLiteral("NOME"));
}

QString MostrarDistrito(const DbCtx& c, const QString& codigo)
{
    return lkimpl::nomeNoDataset(c, fgdb::DatasetDm(c, QStringLiteral("TblDistrito")),
        QStringLiteral("SELECT * FROM DISTRITO WHERE CODIGO = :CODIGO ORDER BY NOME"), ParamInteiro(codigo),
        QStringLiteral("NOME"));
}

QString MostrarVinculosRais(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    if (!c.dmAux)
        throw std::logic_error("FuncaoGeral: this routine needs the auxiliary data module");
    return lkimpl::nomeNoDataset(c, c.dmAux->TblVinc_Rais,
        QStringLiteral("SELECT * FROM VINCULO_RAIS WHERE CODIGO = :CODIGO ORDER BY NOME"), ParamTexto(codigo, 2),
        QStringLiteral("NOME"));
}

QString MostrarVincSefip(const DbCtx& c, const QString& codigo)
{
    if (!c.dmAux)
        throw std::logic_error("FuncaoGeral: this routine needs the auxiliary data module");
    return lkimpl::nomeNoDataset(c, c.dmAux->tblCategTrab,
        QStringLiteral("SELECT * FROM CATEGORIA_TRABALHADOR WHERE CODIGO = :CODIGO ORDER BY DESCRICAO"),
        ParamInteiro(codigo), QStringLiteral("DESCRICAO"));
}

QString MostrarEvento(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO = :CODIGO"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarFuncionario(const DbCtx& c, const QString& codigoPessoa)
{
    if (codigoPessoa.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c,
        QStringLiteral("SELECT VF.MATRICULA,VF.CD_FUNCIONA,F.NOME FROM VINCULOS_FUNCIONARIO VF, "
                       "FUNCIONARIO F WHERE VF.CD_FUNCIONA = F.MATRICULA AND VF.CD_FUNCIONA = :CODIGO"),
        ParamInteiro(codigoPessoa), QStringLiteral("NOME"));
}

QString MostrarVincFunc(const DbCtx& c, const QString& matricula)
{
    if (matricula.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c,
        QStringLiteral("SELECT F.NOME,F.MATRICULA,V.MATRICULA MVINC ,V.CD_FUNCIONA FROM "
                       "VINCULOS_FUNCIONARIO V LEFT JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
                       "WHERE V.CD_FUNCIONA = F.MATRICULA AND V.MATRICULA = :CODIGO"),
        ParamTexto(matricula, 8), QStringLiteral("NOME"));
}

QString MostrarSubentidade(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM ENTIDADE WHERE CODIGO = :CODIGO"),
        ParamInteiro(codigo), QStringLiteral("RAZAO_SOCIAL"));
}

QString MostrarCBO(const DbCtx& c, const QString& codigo)
{
    ds::Dataset& geral = fgdb::TblGeral(c);
    if (!fgdb::Reabrir(c, geral, QStringLiteral("SELECT * FROM CBO WHERE ID_CBO = :CODIGO"),
            {{lkimpl::kCodigo, ParamTexto(codigo, 6)}}))
        return QStringLiteral("N");
    return fgdb::TextoCampo(geral, QStringLiteral("NOME"));
}

QString MostrarAutonomo(const DbCtx& c, const QString& codigo)
{
    return lkimpl::nomeNoDataset(c, fgdb::TblGeral(c), QStringLiteral("SELECT * FROM AUTONOMOS WHERE CODIGO = :CODIGO"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarVinculo(const DbCtx& c, const QString& codigo)
{
    return lkimpl::nomeNoDataset(c, fgdb::TblGeral(c), QStringLiteral("SELECT * FROM VINCULOS WHERE CODIGO = :CODIGO"),
        ParamInteiro(codigo), QStringLiteral("NOME"));
}

QString MostrarCargoTCM(const DbCtx& c, const QString& codigo)
{
    return lkimpl::nomeNoDataset(c, fgdb::TblGeral(c),
        QStringLiteral("SELECT * FROM TCM_CE_TIPO_CARGO WHERE CODIGO = :CODIGO"), ParamTexto(codigo, 2),
        QStringLiteral("DESCRICAO"));
}

QString MostrarCboBradesco(const DbCtx& c, const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    return lkimpl::nomePorCodigo(c,
        QStringLiteral("SELECT * FROM CBO_BRADESCO WHERE NUMERO = :CODIGO ORDER BY DESCRICAO"), ParamTexto(codigo, 3),
        QStringLiteral("DESCRICAO"));
}

void MostrarMunicipio(const DbCtx& c, const QString& codigoIbge, QString& nome, QString& uf)
{
    ds::Dataset& geral = fgdb::TblGeral(c);
    if (!fgdb::Reabrir(c, geral, QStringLiteral("SELECT * FROM MUNICIPIO WHERE COD_IBGE = :CODIGO"),
            {{lkimpl::kCodigo, ParamTexto(codigoIbge, 8)}})) {
        nome.clear();
        uf.clear();
        return;
    }
    nome = fgdb::TextoCampo(geral, QStringLiteral("NOME_MUNICIPIO"));
    uf = fgdb::TextoCampo(geral, QStringLiteral("COD_UF"));
}

QString MostrarNivelSalarial(const DbCtx& c, const QString& nivel, const QString& cargo)
{
    if (nivel.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT * FROM NIVEL_SALARIO WHERE CODIGO = :CODIGO");
    SqlParams params {{lkimpl::kCodigo, ParamInteiro(nivel)}};
    if (!cargo.isEmpty()) {
        sql += QStringLiteral(" and CD_CARGO = :CD_CARGO");
        params.emplace_back(QStringLiteral("CD_CARGO"), ParamInteiro(cargo));
    }
    auto q = fgdb::Abrir(c, sql, params);
    if (!q->next())
        return {};
    return q->value(QStringLiteral("REF")).toString() + QStringLiteral(" - ")
        + lkimpl::formatarSalario(q->value(QStringLiteral("SALARIO")).toCurrency());
}

QString MostrarOrgaoIN51(const DbCtx& c, const QString& identificador, const QString& tipo)
{
    ds::Dataset& entidade = fgdb::DatasetDm(c, QStringLiteral("tblEntidade"));
    if (!entidade.isActive())
        c.dm->openEntity();
    const QString ibge = entidade.isEmpty() ? QString() : fgdb::TextoCampo(entidade, QStringLiteral("COD_IBGE"));
    ds::Dataset& geral = fgdb::TblGeral(c);
    if (!fgdb::Reabrir(c, geral,
            QStringLiteral("SELECT * FROM ORGAO_IN51_TCEMA WHERE IDENTIFICADOR_UNIDADE = :IDENTIFICADOR "
                           "AND COD_IBGE_UNIDADE = :COD_IBGE"),
            {{QStringLiteral("IDENTIFICADOR"), ParamTexto(identificador, 50)},
                {QStringLiteral("COD_IBGE"), ParamTexto(ibge, 8)}}))
        return {};
    if (tipo == u"1")
        return fgdb::TextoCampo(geral, QStringLiteral("NOME_UNIDADE"));
    if (tipo == u"2")
        return fgdb::TextoCampo(geral, lkimpl::kCodigo);
    return {};
}

QString MostrarItenRem(const DbCtx& c, const QString& codigoEvento)
{
    if (codigoEvento.isEmpty())
        return {};
    ds::Dataset& geral = fgdb::TblGeral(c);
    const db::Value codigo = ParamInteiro(codigoEvento);
    if (!fgdb::Reabrir(c, geral, QStringLiteral("SELECT * FROM IR_TCM_CE WHERE CD_PROVENTO = :CODIGO"),
            {{lkimpl::kCodigo, codigo}}))
        return {};
    return lkimpl::nomeNoDataset(
        c, geral, QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO = :CODIGO"), codigo, QStringLiteral("NOME"));
}

QString MostrarHorario(const DbCtx& c, const QString& codigo)
{
    auto q = fgdb::Abrir(c, QStringLiteral("SELECT * FROM HORARIOS_TRABALHO WHERE CODIGO = :CODIGO"),
        {{lkimpl::kCodigo, ParamInteiro(codigo)}});
    QString texto;
    if (!q->next())
        return texto;
    const char* periodos[][2]
        = {{"MANHA_ENTRADA", "MANHA_SAIDA"}, {"TARDE_ENTRADA", "TARDE_SAIDA"}, {"NOITE_ENTRADA", "NOITE_SAIDA"}};
    for (const auto& p : periodos) {
        const db::Value entrada = q->value(QString::fromLatin1(p[0]));
        const db::Value saida = q->value(QString::fromLatin1(p[1]));
        if (entrada.isNull() || saida.isNull())
            continue;
        texto += QStringLiteral(" |  ") + entrada.toTime().toString(QStringLiteral("hh:mm")) + QStringLiteral(" às ")
            + saida.toTime().toString(QStringLiteral("hh:mm"));
    }
    return texto;
}

// ------------------------------------------------------------- single values

QString FindBySql(const DbCtx& c, const QString& sql, const SqlParams& params, const QString& campo)
{
    return fgdb::PrimeiroTexto(c, sql, params, campo);
}

QString FindByField(const DbCtx& c, const QString& campoBusca, const QString& valor, const QString& tabela,
    const QString& campoResultado, db::Transaction* banco)
{
    lkimpl::exigirIdentificador(campoBusca);
    lkimpl::exigirIdentificador(tabela);
    lkimpl::exigirIdentificador(campoResultado);
    return fgdb::PrimeiroTexto(c,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :VALOR").arg(campoResultado, tabela, campoBusca),
        {{QStringLiteral("VALOR"), valor}}, campoResultado, banco);
}

QString Find(const DbCtx& c, std::int64_t id, const QString& tabela, const QString& campo)
{
    lkimpl::exigirIdentificador(tabela);
    lkimpl::exigirIdentificador(campo);
    if (tabela.toUpper() == u"VINCULOS_FUNCIONARIO")
        return fgdb::PrimeiroTexto(c,
            QStringLiteral("SELECT %1 FROM %2 WHERE MATRICULA = :MATRICULA").arg(campo, tabela),
            {{QStringLiteral("MATRICULA"), QString::number(id).rightJustified(7, u'0')}}, campo);
    return fgdb::PrimeiroTexto(c, QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :CODIGO").arg(campo, tabela),
        {{lkimpl::kCodigo, db::Value(id)}}, campo);
}

QString GetDisplayName(const DbCtx& c, const QString& coluna)
{
    return fgdb::PrimeiroTexto(c,
        QStringLiteral("SELECT tfd.field_display_name FROM tables_fields_display tfd "
                       "where trim(tfd.field_name) = :COLUNA"),
        {{QStringLiteral("COLUNA"), ParamTexto(coluna, 31)}}, QStringLiteral("FIELD_DISPLAY_NAME"));
}

QString EntidadePrincipal(const DbCtx& c)
{
    return fgdb::PrimeiroTexto(c, QStringLiteral("select razao_social from entidade where ent_padrao = 'S'"), {},
        QStringLiteral("RAZAO_SOCIAL"));
}

QString RetornaUFBanco(const DbCtx& c)
{
    return fgdb::PrimeiroTexto(c,
        QStringLiteral("select COD_UF from MUNICIPIO WHERE COD_IBGE = "
                       "(SELECT COD_IBGE FROM ENTIDADE WHERE ENT_PADRAO = 'S')"),
        {}, QStringLiteral("COD_UF"));
}

QString RetornaIBGE(const DbCtx& c)
{
    return fgdb::PrimeiroTexto(c,
        QStringLiteral("select COD_IBGE from MUNICIPIO WHERE COD_IBGE = "
                       "(SELECT COD_IBGE FROM ENTIDADE WHERE ENT_PADRAO = 'S')"),
        {}, QStringLiteral("COD_IBGE"));
}

// ------------------------------------------------------------- payroll types

std::vector<ItemTipoFolha> carregaCBBTipofolhaDB(const DbCtx& c)
{
    ds::Dataset& tipos = fgdb::DatasetDm(c, QStringLiteral("IBQTipoFolha"));
    fgdb::Reabrir(c, tipos, QStringLiteral("select * from tipos_folha order by codigo"), {});
    std::vector<ItemTipoFolha> itens;
    bool decimo = false;
    for (tipos.first(); !tipos.eof(); tipos.next()) {
        const QString tipo = lkimpl::semPreenchimento(fgdb::TextoCampo(tipos, QStringLiteral("COD_TIPO")));
        if (tipo == u"D") {
            // The thirteenth salary's advance and final rows are one payroll type.
            if (!decimo)
                itens.push_back({QStringLiteral("D"), QStringLiteral("D - Décimo Terceiro")});
            decimo = true;
            continue;
        }
        itens.push_back({tipo, tipo + QStringLiteral(" - ") + fgdb::TextoCampo(tipos, QStringLiteral("NOME"))});
    }
    return itens;
}

std::vector<ItemTipoFolha> carregaCBBTipofolha(const DbCtx& c)
{
    std::vector<ItemTipoFolha> itens {{QString(), QString()}};
    for (ItemTipoFolha& item : carregaCBBTipofolhaDB(c))
        itens.push_back(std::move(item));
    return itens;
}

// ------------------------------------------------------------- next numbers

QString GeraNumOrgao(const DbCtx& c)
{
    return lkimpl::proximoNumero(
        c, QStringLiteral("select max(NUM_ORGAO) NUM_ORGAO from orgao"), {}, QStringLiteral("NUM_ORGAO"), 2);
}

QString GeraNumUO(const DbCtx& c, const QString& orgao)
{
    return lkimpl::proximoNumero(c,
        QStringLiteral("select max(NUM_UO) NUM_UO from unid_orc where cd_orgao = :CD_ORGAO"),
        {{QStringLiteral("CD_ORGAO"), ParamInteiro(orgao)}}, QStringLiteral("NUM_UO"), 2);
}

QString GeraNumSetor(const DbCtx& c, const QString& orgao)
{
    return lkimpl::proximoNumero(c,
        QStringLiteral("select max(NUM_SETOR) NUM_SETOR from setor where cd_orgao = :CD_ORGAO"),
        {{QStringLiteral("CD_ORGAO"), ParamInteiro(orgao)}}, QStringLiteral("NUM_SETOR"), 3);
}

// ------------------------------------------------------------- structure checks

bool VerificaLotacaoOrgao(const DbCtx& c, const QString& orgao, const QString& lotacao)
{
    return lkimpl::vazioOuIgual(
        lkimpl::colunaDe(c, QStringLiteral("lotacao"), QStringLiteral("CD_ORGAO"), lotacao), orgao);
}

bool VerificaOrgaoLotacao(const DbCtx& c, const QString& orgao, const QString& lotacao)
{
    return VerificaLotacaoOrgao(c, orgao, lotacao);
}

bool VerificaLotacaoFonte(const DbCtx& c, const QString& fonte, const QString& lotacao)
{
    return lkimpl::vazioOuIgual(
        lkimpl::colunaDe(c, QStringLiteral("lotacao"), QStringLiteral("CD_FONTE"), lotacao), fonte);
}

bool VerificaSetorLotacao(const DbCtx& c, const QString& setor, const QString& lotacao)
{
    return lkimpl::vazioOuIgual(
        lkimpl::colunaDe(c, QStringLiteral("lotacao"), QStringLiteral("CD_SETOR"), lotacao), setor);
}

bool VerificaSetorFonte(const DbCtx& c, const QString& fonte, const QString& setor)
{
    return lkimpl::vazioOuIgual(lkimpl::colunaDe(c, QStringLiteral("setor"), QStringLiteral("CD_FONTE"), setor), fonte);
}

bool VerificaSetorDepto(const DbCtx& c, const QString& departamento, const QString& setor)
{
    if (departamento.isEmpty() || setor.isEmpty())
        return true;
    return lkimpl::vazioOuIgual(
        lkimpl::colunaDe(c, QStringLiteral("setor"), QStringLiteral("CD_DEPTO"), setor), departamento);
}

bool VerificaSetorAtivo(const DbCtx& c, const QString& setor)
{
    const auto ativo = lkimpl::colunaDe(c, QStringLiteral("SETOR"), QStringLiteral("ATIVO"), setor);
    return ativo && lkimpl::semPreenchimento(ativo->toString()) == u"S";
}

// ------------------------------------------------------------- questions

bool EventoPermitDuplicacao(const DbCtx& c, const QString& codigoEvento)
{
    const QString todos = fgdb::PrimeiroTexto(
        c, QStringLiteral("select PERMIT_DUPLIC_EVE from PARAMS_SYSTEM"), {}, QStringLiteral("PERMIT_DUPLIC_EVE"));
    if (lkimpl::semPreenchimento(todos) == u"S")
        return true;
    const QString evento = lkimpl::nomePorCodigo(c, QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO = :CODIGO"),
        ParamInteiro(codigoEvento), QStringLiteral("PERMITE_REPETICAO"));
    return lkimpl::semPreenchimento(evento) == u"S";
}

bool DadosTCMObrigatorio(const DbCtx& c, const QString& setor, const QString& lotacao)
{
    const QString lota = lkimpl::nomePorCodigo(c, QStringLiteral("select inftcm from lotacao where codigo = :CODIGO"),
        ParamInteiro(lotacao), QStringLiteral("INFTCM"));
    const QString set = lkimpl::nomePorCodigo(c, QStringLiteral("select inf_tcm from setor where codigo = :CODIGO"),
        ParamInteiro(setor), QStringLiteral("INF_TCM"));
    return lkimpl::semPreenchimento(lota) != u"N" && lkimpl::semPreenchimento(set) != u"N";
}

bool VerificaAdminRoot(const DbCtx& c, const QString& usuario)
{
    ds::Dataset& usuarios = fgdb::DatasetDm(c, QStringLiteral("TblUsuario"));
    const bool achou
        = fgdb::Reabrir(c, usuarios, QStringLiteral("SELECT * FROM USUARIONEW WHERE NOME_USUARIO = :NOME_USUARIO"),
            {{QStringLiteral("NOME_USUARIO"), ParamTexto(usuario, 8)}});
    if (achou && lkimpl::semPreenchimento(fgdb::TextoCampo(usuarios, QStringLiteral("PERFIL_USUARIO"))) == u"ADMIN")
        return true;
    return usuario == lkimpl::kOperadorReservado;
}

} // namespace FuncaoGeral
