#include "access/AnexarBaseDados.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/LargurasColunas.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "platform/db/Identifier.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace acesso {

namespace anexar_impl {

// The tables this form reads from an attached database.
const char* const kTabelasLidas[] = {"ORGAO", "UNID_ORC", "SETOR", "LOTACAO", "DEPARTAMENTO", "CARGOS",
                                     "NIVEL_SALARIO", "PROVENTOS", "VINCULOS_FUNCIONARIO", "FUNCIONARIO",
                                     "FOLHA", "DEPENDENTES"};

// The first table read here that is a view or has a computed column in the
// attached database ("" when none): reading it would run the file's own code.
QString tabelaComCodigo(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral(
        "SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE TRIM(R.RDB$RELATION_NAME) = :T "
        "AND (R.RDB$VIEW_BLR IS NOT NULL OR COALESCE(R.RDB$RELATION_TYPE, 0) <> 0 OR EXISTS (SELECT 1 FROM "
        "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND F.RDB$COMPUTED_BLR IS NOT NULL))"));
    for (const char* tabela : kTabelasLidas) {
        q.bind(QStringLiteral("T"), QString::fromLatin1(tabela));
        q.execute();
        const bool found = q.next();
        q.close();
        if (found)
            return QString::fromLatin1(tabela);
    }
    return QString();
}

using Params = std::vector<std::pair<QString, db::Value>>;

const QString kAtencao = QStringLiteral("Atenção");
constexpr int kDesc = 100;   // names of postings and posts are longer than 60

// An attached code as the integer the sets hold (null stays null).
db::Value inteiro(const db::Value& v)
{
    if (v.isNull())
        return {};
    const auto i = v.toIntChecked();
    return i ? db::Value(*i) : db::Value();
}

QString textoDe(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Local tries to create a sector before giving up on it (a code taken meanwhile).
constexpr int kTentativasSetor = 5;
// Draws of a registration number before giving up on a row.
constexpr int kTentativasMatricula = 20;

} // namespace anexar_impl


db::Value vinculoConvertido(const db::Value& vinculo)
{
    const auto v = vinculo.toIntChecked();
    if (!v)
        return vinculo;
    switch (*v) {
    case 30: return db::Value(std::int64_t(31));
    case 35: return db::Value(std::int64_t(36));
    case 99: return db::Value(std::int64_t(100));
    default: return db::Value(*v);
    }
}

AnexarBaseDados::AnexarBaseDados(TDm& dm, data::MessageSink& mensagens,
                                 std::function<db::ConnectParams(const QString&)> parametros)
    : m_dm(dm)
    , m_mensagens(mensagens)
    , m_parametros(std::move(parametros))
{
    criarConjuntos();
}

void AnexarBaseDados::criarConjuntos()
{
    using K = ds::FieldKind;
    const auto codigo = [](ds::ClientDataset& cds, const char* cdA, const char* dsA, const char* cd, const char* dsc) {
        cds.addField(QString::fromLatin1(cdA), {}, K::Integer);
        cds.addField(QString::fromLatin1(dsA), {}, K::Text, anexar_impl::kDesc);
        cds.addField(QString::fromLatin1(cd), {}, K::Integer);
        cds.addField(QString::fromLatin1(dsc), {}, K::Text, anexar_impl::kDesc);
    };
    codigo(cdsVincOrgaos, "CD_ORGAO_ANEXAR", "DESC_ORGAO_ANEXAR", "CD_ORGAO", "DESC_ORGAO");
    codigo(cdsVincUO, "CD_UO_ANEXAR", "DESC_UO_ANEXAR", "CD_UO", "DESC_UO");
    cdsVincSetores.addField(QStringLiteral("CD_SETOR_ANEXAR"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("DESC_SETOR_ANEXAR"), {}, K::Text, anexar_impl::kDesc);
    cdsVincSetores.addField(QStringLiteral("CD_ORGAO"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("CD_FONTE"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("CD_DEPTO"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("CD_UNIDORC"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("NUM_SETOR"), {}, K::Text, 3);
    cdsVincSetores.addField(QStringLiteral("CD_SETOR"), {}, K::Integer);
    cdsVincSetores.addField(QStringLiteral("DESC_SETOR"), {}, K::Text, anexar_impl::kDesc);
    codigo(cdsVincLota, "CD_LOTA_ANEXAR", "DESC_LOTA_ANEXAR", "CD_LOTA", "DESC_LOTA");
    codigo(cdsVincDepto, "CD_DEPTO_ANEXAR", "DESC_DEPTO_ANEXAR", "CD_DEPTO", "DESC_DEPTO");
    codigo(cdsVincCargos, "CD_CARGO_ANEXAR", "DESC_CARGO_ANEXAR", "CD_CARGO", "DESC_CARGO");
    codigo(cdsVincNivSal, "CD_NIVSAL_ANEXAR", "DESC_NIVSAL_ANEXAR", "CD_NIVSAL", "DESC_NIVSAL");
    codigo(cdsVincEventos, "CD_EVENTO_ANEXAR", "DESC_EVENTO_ANEXAR", "CD_EVENTO", "DESC_EVENTO");
    cdsMatriculas.addField(QStringLiteral("MATRICULA_ANEXAR"), {}, K::Text, 8);
    cdsMatriculas.addField(QStringLiteral("NOME_BANCO_ANEXAR"), {}, K::Text, anexar_impl::kDesc);
    cdsMatriculas.addField(QStringLiteral("CPF_ANEXAR"), {}, K::Text, 15);
    cdsMatriculas.addField(QStringLiteral("MATRICULA_BANCO_ATUAL"), {}, K::Text, 8);
    cdsMatriculas.addField(QStringLiteral("NOME_BANCO_ATUAL"), {}, K::Text, anexar_impl::kDesc);

    m_conjuntos = {
        {&cdsVincOrgaos, "CD_ORGAO_ANEXAR", "DESC_ORGAO_ANEXAR", "CD_ORGAO", "DESC_ORGAO", "ORGAO", "NOME"},
        {&cdsVincUO, "CD_UO_ANEXAR", "DESC_UO_ANEXAR", "CD_UO", "DESC_UO", "UNID_ORC", "NOME"},
        {&cdsVincSetores, "CD_SETOR_ANEXAR", "DESC_SETOR_ANEXAR", "CD_SETOR", "DESC_SETOR", "SETOR", "NOME"},
        {&cdsVincLota, "CD_LOTA_ANEXAR", "DESC_LOTA_ANEXAR", "CD_LOTA", "DESC_LOTA", "LOTACAO", "NOME"},
        {&cdsVincDepto, "CD_DEPTO_ANEXAR", "DESC_DEPTO_ANEXAR", "CD_DEPTO", "DESC_DEPTO", "DEPARTAMENTO", "NOME"},
        {&cdsVincCargos, "CD_CARGO_ANEXAR", "DESC_CARGO_ANEXAR", "CD_CARGO", "DESC_CARGO", "CARGOS", "NOME"},
        {&cdsVincNivSal, "CD_NIVSAL_ANEXAR", "DESC_NIVSAL_ANEXAR", "CD_NIVSAL", "DESC_NIVSAL", "NIVEL_SALARIO", "REF"},
        {&cdsVincEventos, "CD_EVENTO_ANEXAR", "DESC_EVENTO_ANEXAR", "CD_EVENTO", "DESC_EVENTO", "PROVENTOS", "NOME"},
    };
    for (auto& [nome, cds] : todosConjuntos())
        cds->createDataset();
    cdsVincCargos.sortBy(QStringLiteral("CD_CARGO_ANEXAR"));
}

const AnexarBaseDados::Conjunto& AnexarBaseDados::conjunto(Vinculacao v) const
{
    return m_conjuntos.at(std::size_t(v));
}

std::vector<std::pair<QString, ds::ClientDataset*>> AnexarBaseDados::todosConjuntos()
{
    return {{"cdsVincOrgaos", &cdsVincOrgaos}, {"cdsVincUO", &cdsVincUO}, {"cdsVincSetores", &cdsVincSetores},
        {"cdsVincLota", &cdsVincLota}, {"cdsVincDepto", &cdsVincDepto}, {"cdsVincCargos", &cdsVincCargos},
        {"cdsVincNivSal", &cdsVincNivSal}, {"cdsVincEventos", &cdsVincEventos}, {"cdsMatriculas", &cdsMatriculas}};
}

db::Value AnexarBaseDados::codigoLocal(Vinculacao v, const db::Value& codigoAnexado) const
{
    const Conjunto& c = conjunto(v);
    const db::Value chave = anexar_impl::inteiro(codigoAnexado);
    if (chave.isNull())
        return {};
    ds::ClientDataset& cds = *c.cds;
    for (int row = 0; row < cds.recordCount(); ++row) {
        if (cds.valueAt(row, cds.fieldByName(c.campoAnexar).index()) == chave)
            return cds.valueAt(row, cds.fieldByName(c.campoLocal).index());
    }
    return {};
}

// ------------------------------------------------------------ connection

bool AnexarBaseDados::conectar(const QString& caminho)
{
    const QString limpo = QString(caminho).remove(QLatin1Char('"')).trimmed();
    if (limpo.isEmpty()) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Informe o caminho do banco de dados."),
                         data::MessageSink::Icon::Warning);
        return false;
    }
    if (!QFileInfo(limpo).isFile()) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Banco de dados informado não existe."),
                         data::MessageSink::Icon::Warning);
        return false;
    }
    if (m_dm.IBDBaseAnexar.isConnected()) {
        if (m_dm.IBTBaseAnexar.isActive())
            m_dm.IBTBaseAnexar.rollback();
        m_dm.IBDBaseAnexar.detach();
    }
    m_caminho.clear();
    m_dm.connectBaseAnexar(m_parametros(limpo));
    // The attached file comes from outside: its database triggers do not run
    // (TDm::connectBaseAnexar), and a table it offers in place of ours must
    // not run code either when read (a view, or a computed column, can call a
    // procedure that reaches this installation's databases).
    const QString codigoProprio = anexar_impl::tabelaComCodigo(m_dm.IBTBaseAnexar);
    if (!codigoProprio.isEmpty()) {
        m_dm.IBTBaseAnexar.rollback();
        m_dm.IBDBaseAnexar.detach();
        m_mensagens.show(anexar_impl::kAtencao,
                         QStringLiteral("O banco de dados informado não pode ser anexado: a tabela %1 executa código "
                                        "próprio ao ser lida (visão ou campo calculado).")
                             .arg(codigoProprio),
                         data::MessageSink::Icon::Warning);
        return false;
    }
    m_caminho = QFileInfo(limpo).absoluteFilePath();
    m_colunas.clear();
    return true;
}

bool AnexarBaseDados::conectado() const { return m_dm.IBDBaseAnexar.isConnected() && !m_caminho.isEmpty(); }

db::Value AnexarBaseDados::bancoAnexado(const QString& sql, const anexar_impl::Params& params, const QString& coluna)
{
    db::Query q(m_dm.IBTBaseAnexar, sql);
    for (const auto& [n, v] : params)
        q.bind(n, v);
    q.execute();
    return q.next() ? q.value(coluna) : db::Value();
}

db::Value AnexarBaseDados::orgaoPorNumero(const QString& numero, QString* nome)
{
    if (nome)
        nome->clear();
    if (!conectado() || numero.trimmed().isEmpty())
        return {};
    db::Query q(m_dm.IBTBaseAnexar, QStringLiteral("SELECT CODIGO, NOME FROM ORGAO WHERE NUM_ORGAO = :NUM"));
    q.bind("NUM", numero.trimmed());
    q.execute();
    if (!q.next())
        return {};
    if (nome)
        *nome = anexar_impl::textoDe(q.value("NOME"));
    return q.value("CODIGO");
}

// ------------------------------------------------------------ filling the sets

void AnexarBaseDados::preencherConjunto(Vinculacao v, const QString& sql, const anexar_impl::Params& params)
{
    const Conjunto& c = conjunto(v);
    ds::ClientDataset& cds = *c.cds;
    db::Query q(m_dm.IBTBaseAnexar, sql);
    for (const auto& [n, val] : params)
        q.bind(n, val);
    q.execute();
    cds.disableControls();
    while (q.next()) {
        const db::Value codigo = anexar_impl::inteiro(q.value("CODIGO"));
        if (cds.locate(c.campoAnexar, codigo))
            continue;
        cds.append();
        cds.fieldByName(c.campoAnexar).setValue(codigo);
        cds.fieldByName(c.descAnexar).setValue(anexar_impl::textoDe(q.value(c.colunaNome)).left(anexar_impl::kDesc));
        cds.post();
    }
    cds.enableControls();
    cds.first();
}

void AnexarBaseDados::preencherSetores(const db::Value& orgao)
{
    ds::ClientDataset& cds = cdsVincSetores;
    QString sql = QStringLiteral("SELECT CODIGO, NOME, CD_ORGAO, CD_FONTE, CD_DEPTO, CD_UNID_ORC, NUM_SETOR FROM SETOR");
    anexar_impl::Params p;
    if (!orgao.isNull()) {
        sql += QStringLiteral(" WHERE CD_ORGAO = :ORG");
        p.push_back({"ORG", orgao});
    }
    db::Query q(m_dm.IBTBaseAnexar, sql + QStringLiteral(" ORDER BY CODIGO"));
    for (const auto& [n, v] : p)
        q.bind(n, v);
    q.execute();
    cds.disableControls();
    while (q.next()) {
        const db::Value codigo = anexar_impl::inteiro(q.value("CODIGO"));
        if (cds.locate(QStringLiteral("CD_SETOR_ANEXAR"), codigo))
            continue;
        cds.append();
        cds.fieldByName("CD_SETOR_ANEXAR").setValue(codigo);
        cds.fieldByName("DESC_SETOR_ANEXAR").setValue(anexar_impl::textoDe(q.value("NOME")).left(anexar_impl::kDesc));
        cds.fieldByName("CD_ORGAO").setValue(anexar_impl::inteiro(q.value("CD_ORGAO")));
        cds.fieldByName("CD_FONTE").setValue(anexar_impl::inteiro(q.value("CD_FONTE")));
        cds.fieldByName("CD_DEPTO").setValue(anexar_impl::inteiro(q.value("CD_DEPTO")));
        cds.fieldByName("CD_UNIDORC").setValue(anexar_impl::inteiro(q.value("CD_UNID_ORC")));
        cds.fieldByName("NUM_SETOR").setValue(anexar_impl::textoDe(q.value("NUM_SETOR")).left(3));
        cds.post();
    }
    cds.enableControls();
    cds.first();
}

void AnexarBaseDados::preencherMatriculas()
{
    ds::ClientDataset& cds = cdsMatriculas;
    db::Query q(m_dm.IBTBaseAnexar,
                QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
                               "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA ORDER BY VF.MATRICULA"));
    q.execute();
    cds.disableControls();
    while (q.next()) {
        const QString mat = anexar_impl::textoDe(q.value("MATRICULA"));
        if (cds.locate(QStringLiteral("MATRICULA_ANEXAR"), mat))
            continue;
        cds.append();
        cds.fieldByName("MATRICULA_ANEXAR").setValue(mat);
        cds.fieldByName("NOME_BANCO_ANEXAR").setValue(anexar_impl::textoDe(q.value("NOME")).left(anexar_impl::kDesc));
        cds.fieldByName("CPF_ANEXAR").setValue(anexar_impl::textoDe(q.value("CPF")).left(15));
        cds.post();
    }
    cds.enableControls();
    cds.first();
}

bool AnexarBaseDados::filtrar(const QString& numeroOrgao)
{
    if (!conectado()) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Conecte o banco de dados a anexar."), data::MessageSink::Icon::Warning);
        return false;
    }
    db::Value orgao;
    const QString numero = numeroOrgao.trimmed();
    if (!numero.isEmpty()) {
        // A number longer than the column matches no organ; it is refused by name.
        data::LargurasColunas larguras(m_dm.IBTBaseAnexar);
        const QString excesso = larguras.excesso(QStringLiteral("ORGAO"), QStringLiteral("NUM_ORGAO"), numero,
                                                 QStringLiteral("Órgão"));
        if (!excesso.isEmpty()) {
            QString texto = excesso;
            texto[0] = texto[0].toUpper();
            m_mensagens.show(anexar_impl::kAtencao, texto, data::MessageSink::Icon::Warning);
            return false;
        }
        preencherConjunto(Vinculacao::Orgaos, QStringLiteral("SELECT * FROM ORGAO WHERE NUM_ORGAO = :NUM ORDER BY CODIGO"),
                          {{"NUM", numero}});
        orgao = bancoAnexado(QStringLiteral("SELECT MAX(CODIGO) FROM ORGAO WHERE NUM_ORGAO = :NUM"), {{"NUM", numero}},
                             QStringLiteral("MAX"));
        if (orgao.isNull()) {
            m_mensagens.show(anexar_impl::kAtencao,
                             QStringLiteral("Nenhum órgão com o número %1 no banco de dados anexado.").arg(numero),
                             data::MessageSink::Icon::Warning);
            return false;
        }
    } else {
        preencherConjunto(Vinculacao::Orgaos, QStringLiteral("SELECT * FROM ORGAO ORDER BY CODIGO"), {});
    }
    const bool filtro = !orgao.isNull();
    const anexar_impl::Params p = filtro ? anexar_impl::Params {{"ORG", orgao}} : anexar_impl::Params {};
    const QString ondeVinc = filtro ? QStringLiteral(" WHERE ORGAO = :ORG") : QString();
    preencherConjunto(Vinculacao::UO,
        QStringLiteral("SELECT * FROM UNID_ORC") + (filtro ? QStringLiteral(" WHERE CD_ORGAO = :ORG") : QString())
            + QStringLiteral(" ORDER BY CODIGO"),
        p);
    preencherSetores(orgao);
    preencherConjunto(Vinculacao::Lotacoes,
        QStringLiteral("SELECT * FROM LOTACAO WHERE CODIGO IN (SELECT LOTACAO FROM VINCULOS_FUNCIONARIO%1) ORDER BY CODIGO")
            .arg(ondeVinc),
        p);
    preencherConjunto(Vinculacao::Departamentos,
        QStringLiteral("SELECT * FROM DEPARTAMENTO WHERE CODIGO IN (SELECT DEPARTAMENTO FROM VINCULOS_FUNCIONARIO%1) "
                       "ORDER BY CODIGO")
            .arg(ondeVinc),
        p);
    preencherConjunto(Vinculacao::Cargos,
        QStringLiteral("SELECT * FROM CARGOS WHERE CODIGO IN (SELECT CARGO FROM VINCULOS_FUNCIONARIO%1) ORDER BY CODIGO")
            .arg(ondeVinc),
        p);
    preencherConjunto(Vinculacao::NiveisSalariais,
        QStringLiteral("SELECT * FROM NIVEL_SALARIO WHERE CODIGO IN (SELECT CD_NIVSAL FROM VINCULOS_FUNCIONARIO%1) "
                       "ORDER BY CODIGO")
            .arg(ondeVinc),
        p);
    preencherConjunto(Vinculacao::Eventos,
        QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO IN (SELECT CD_PROVENTO FROM FOLHA%1) ORDER BY CODIGO")
            .arg(filtro ? QStringLiteral(" WHERE CD_ORGAO = :ORG") : QString()),
        p);
    preencherMatriculas();
    return true;
}

void AnexarBaseDados::limparSetores()
{
    cdsVincSetores.emptyDataset();
    if (conectado())
        preencherSetores({});
}

void AnexarBaseDados::limparMatriculas()
{
    cdsMatriculas.emptyDataset();
    if (conectado())
        preencherMatriculas();
}

// ------------------------------------------------------------ mapping

db::Value AnexarBaseDados::localPorNome(const QString& tabela, const QString& nome)
{
    // The table is one of the fixed register names of this class, never outside text.
    return db::scalar(m_dm.VADIravid,
                      QStringLiteral("SELECT MIN(CODIGO) FROM %1 WHERE TRIM(NOME) = :NOME").arg(tabela),
                      {{"NOME", nome.trimmed()}});
}

int AnexarBaseDados::vincularEventos()
{
    int achados = 0;
    ds::ClientDataset& cds = cdsVincEventos;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const db::Value local = localPorNome(QStringLiteral("PROVENTOS"), cds.fieldByName("DESC_EVENTO_ANEXAR").asString());
        cds.edit();
        cds.fieldByName("CD_EVENTO").setValue(local);
        cds.post();
        if (!local.isNull())
            ++achados;
    }
    cds.enableControls();
    cds.first();
    return achados;
}

int AnexarBaseDados::vincularPorNome()
{
    int achados = vincularEventos();
    const auto porNome = [&](ds::ClientDataset& cds, const QString& tabela, const QString& desc, const QString& campo,
                             bool semAspas) {
        cds.disableControls();
        for (cds.first(); !cds.eof(); cds.next()) {
            QString nome = cds.fieldByName(desc).asString();
            if (semAspas)
                nome = FuncaoGeral::retira_aspas_simples(nome);
            const db::Value local = localPorNome(tabela, nome);
            cds.edit();
            cds.fieldByName(campo).setValue(local);
            cds.post();
            if (!local.isNull())
                ++achados;
        }
        cds.enableControls();
        cds.first();
    };
    porNome(cdsVincCargos, QStringLiteral("CARGOS"), QStringLiteral("DESC_CARGO_ANEXAR"), QStringLiteral("CD_CARGO"), true);
    porNome(cdsVincSetores, QStringLiteral("SETOR"), QStringLiteral("DESC_SETOR_ANEXAR"), QStringLiteral("CD_SETOR"),
            false);
    return achados;
}

ResultadoAnexar AnexarBaseDados::vincularCargos()
{
    ResultadoAnexar r;
    ds::ClientDataset& cds = cdsVincCargos;
    db::Transaction& tx = m_dm.VADIravid;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString desc = cds.fieldByName("DESC_CARGO_ANEXAR").asString();
        const QString nome = FuncaoGeral::retira_aspas_simples(desc).trimmed();
        try {
            db::Query a(m_dm.IBTBaseAnexar, QStringLiteral(
                "SELECT NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, TIPO_ATS FROM CARGOS WHERE CODIGO = :C"));
            a.bind("C", cds.fieldByName("CD_CARGO_ANEXAR").value());
            a.execute();
            if (!a.next())
                throw std::runtime_error("cargo não encontrado no banco anexado");
            anexar_impl::Params p = {{"NC", a.value("NCARGO")}, {"SB", a.value("SALARIO_BASE")}, {"CBO", a.value("CBO")},
                {"SM", a.value("SALARIO_MINIMO")}, {"ATS", a.value("TIPO_ATS")}};
            db::Value local = localPorNome(QStringLiteral("CARGOS"), nome);
            if (!local.isNull()) {
                p.push_back({"COD", local});
                tx.execute(QStringLiteral("UPDATE CARGOS SET NCARGO = :NC, SALARIO_BASE = :SB, CBO = :CBO, "
                                          "SALARIO_MINIMO = :SM, TIPO_ATS = :ATS WHERE CODIGO = :COD"),
                           p);
            } else {
                local = m_dm.DOZAridad.nextValue(tx, QStringLiteral("GEN_CARGOS_ID"));
                p.push_back({"COD", local});
                p.push_back({"NOME", nome});
                tx.execute(QStringLiteral("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, "
                                          "TIPO_ATS) VALUES (:COD, :NOME, :NC, :SB, :CBO, :SM, COALESCE(:ATS, '1'))"),
                           p);
            }
            tx.commitRetaining();
            cds.edit();
            cds.fieldByName("CD_CARGO").setValue(localPorNome(QStringLiteral("CARGOS"), nome));
            cds.post();
            ++r.gravados;
        } catch (const std::exception& e) {
            m_dm.rollbackRetaining();
            r.avisos << QStringLiteral("%1: %2").arg(desc, QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0));
        }
    }
    cds.enableControls();
    cds.first();
    return r;
}

ResultadoAnexar AnexarBaseDados::vincularSetores()
{
    ResultadoAnexar r;
    ds::ClientDataset& cds = cdsVincSetores;
    db::Transaction& tx = m_dm.VADIravid;
    cds.sortBy(QStringLiteral("CD_ORGAO"));
    const QString sqlBusca = QStringLiteral(
        "SELECT MIN(CODIGO) FROM SETOR WHERE TRIM(NOME) = :NOME AND CD_ORGAO IS NOT DISTINCT FROM :ORG "
        "AND CD_FONTE IS NOT DISTINCT FROM :FON AND CD_DEPTO IS NOT DISTINCT FROM :DEP "
        "AND CD_UNID_ORC IS NOT DISTINCT FROM :UO");
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString desc = cds.fieldByName("DESC_SETOR_ANEXAR").asString().trimmed();
        const db::Value orgao = codigoLocal(Vinculacao::Orgaos, cds.fieldByName("CD_ORGAO").value());
        const db::Value uo = codigoLocal(Vinculacao::UO, cds.fieldByName("CD_UNIDORC").value());
        const anexar_impl::Params busca = {{"NOME", desc}, {"ORG", orgao}, {"FON", cds.fieldByName("CD_FONTE").value()},
            {"DEP", cds.fieldByName("CD_DEPTO").value()}, {"UO", uo}};
        if (orgao.isNull()) {
            r.avisos << QStringLiteral("%1: o órgão do setor não está vinculado.").arg(desc);
            continue;
        }
        db::Value local = db::scalar(tx, sqlBusca, busca);
        if (local.isNull()) {
            QString ultimoErro;
            for (int tentativa = 0; tentativa < anexar_impl::kTentativasSetor && local.isNull(); ++tentativa) {
                try {
                    // The organ's next sector number, from the numbers it already has.
                    std::int64_t maior = 0;
                    {
                        db::Query q(tx, QStringLiteral("SELECT NUM_SETOR FROM SETOR WHERE CD_ORGAO = :ORG"));
                        q.bind("ORG", orgao);
                        q.execute();
                        while (q.next())
                            if (const auto n = q.value(0).toIntChecked())
                                maior = std::max(maior, *n);
                    }
                    const std::int64_t codigo = m_dm.DOZAridad.nextValue(tx, QStringLiteral("GEN_SETOR_ID"));
                    tx.execute(QStringLiteral(
                        "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_FONTE, CD_DEPTO, CD_UNID_ORC, NUM_SETOR, "
                        "INF_TCM, ATIVO) VALUES (:COD, :NOME, :ORG, :FON, :DEP, :UO, :NUM, 'S', 'S')"),
                        {{"COD", codigo}, {"NOME", desc.left(60)}, {"ORG", orgao},
                            {"FON", cds.fieldByName("CD_FONTE").value()}, {"DEP", cds.fieldByName("CD_DEPTO").value()},
                            {"UO", uo}, {"NUM", FuncaoGeral::PadleftChar(QString::number(maior + 1), QLatin1Char('0'), 3)}});
                    tx.commitRetaining();
                    ++r.gravados;
                    local = db::scalar(tx, sqlBusca, busca);
                } catch (const db::Error& e) {
                    m_dm.rollbackRetaining();
                    ultimoErro = e.serverText().section(QLatin1Char('\n'), 0, 0);
                    // Only a code or number taken meanwhile is cured by drawing again.
                    if (!e.isUniqueViolation())
                        break;
                }
            }
            if (local.isNull())
                r.avisos << QStringLiteral("Não deu certo: %1. %2").arg(desc, ultimoErro);
        }
        cds.edit();
        cds.fieldByName("CD_SETOR").setValue(local);
        cds.post();
    }
    cds.enableControls();
    cds.first();
    return r;
}

// ------------------------------------------------------------ registrations

void AnexarBaseDados::preencher()
{
    db::Transaction& tx = m_dm.VADIravid;
    ds::ClientDataset& cds = cdsMatriculas;
    QSet<QString> usadas;
    const auto existeLocal = [&](const QString& mat) {
        return !db::scalar(tx, QStringLiteral("SELECT 1 FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"), {{"M", mat}})
                    .isNull();
    };
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString anexar = cds.fieldByName("MATRICULA_ANEXAR").asString().trimmed();
        const QString atual = cds.fieldByName("MATRICULA_BANCO_ATUAL").asString().trimmed();
        const QString cpf = cds.fieldByName("CPF_ANEXAR").asString().trimmed();
        QString nova;
        if (!atual.isEmpty() && !usadas.contains(atual)
            && !db::scalar(tx,
                    QStringLiteral("SELECT 1 FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC WHERE FUNC.MATRICULA = "
                                   "VF.CD_FUNCIONA AND VF.MATRICULA = :M AND FUNC.CPF = :CPF"),
                    {{"M", atual}, {"CPF", cpf}})
                    .isNull()) {
            nova = atual;
        } else if (!existeLocal(anexar) && !usadas.contains(anexar)) {
            nova = anexar;
        } else {
            // A number from the database procedure, never one given to another row of this set.
            for (int i = 0; i < anexar_impl::kTentativasMatricula && nova.isEmpty(); ++i) {
                db::Query q(tx, QStringLiteral("EXECUTE PROCEDURE SP_GEN_VINCULOS_FUNCIONARIO_ID"));
                q.executeUpdate();
                const QString n = FuncaoGeral::PadleftChar(q.value(QStringLiteral("ID")).toString(), QLatin1Char('0'), 7);
                if (!usadas.contains(n))
                    nova = n;
            }
        }
        usadas.insert(nova);
        cds.edit();
        cds.fieldByName("MATRICULA_BANCO_ATUAL").setValue(nova);
        cds.post();
    }
    tx.commitRetaining();
    cds.enableControls();
    cds.first();
}

// ------------------------------------------------------------ imports

const std::vector<AnexarBaseDados::ColunaLocal>& AnexarBaseDados::colunasLocais(const QString& tabela)
{
    auto it = m_colunas.find(tabela);
    if (it != m_colunas.end())
        return *it;
    std::vector<ColunaLocal> cols;
    // The names as the catalogue keeps them (only the padding taken off): they
    // are pasted into the insert, and the attached row's value is found by them
    // ignoring case, so a name that is not plain is refused, naming it.
    db::Query q(m_dm.VADIravid, QStringLiteral(
        "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) NOME, COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) OBRIG, F.RDB$FIELD_TYPE TIPO, "
        "F.RDB$CHARACTER_LENGTH LARGURA "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION"));
    q.bind("T", tabela);
    q.execute();
    while (q.next()) {
        const int tipo = int(q.value("TIPO").toInt());
        // 14 CHAR, 37 VARCHAR: their width in characters.
        const int largura = tipo == 14 || tipo == 37 ? int(q.value("LARGURA").toInt()) : 0;
        const QString nome = q.value("NOME").toString();
        if (!db::isPlainIdentifier(nome))
            throw std::runtime_error(QStringLiteral("a tabela %1 do banco atual tem uma coluna de nome inválido "
                                                    "(\"%2\"): a linha não foi copiada.")
                                         .arg(tabela, nome)
                                         .toStdString());
        cols.push_back({nome, q.value("OBRIG").toInt() != 0, tipo == 12 || tipo == 13 || tipo == 35,
                        largura});
    }
    return *m_colunas.insert(tabela, std::move(cols));
}

void AnexarBaseDados::conferirLarguras(const QString& tabela, db::Query& origem, const QStringList& colunas)
{
    for (const ColunaLocal& c : colunasLocais(tabela)) {
        if (c.largura <= 0 || !colunas.contains(c.nome) || origem.columnIndex(c.nome) < 0)
            continue;
        const db::Value v = origem.value(c.nome);
        if (v.holds<QString>() && v.toString().size() > c.largura)
            throw data::ConversionError(QStringLiteral("o campo %1 aceita no máximo %2 caracteres (o valor tem %3).")
                                            .arg(c.nome)
                                            .arg(c.largura)
                                            .arg(v.toString().size())
                                            .toStdString());
    }
}

void AnexarBaseDados::copiarLinha(db::Query& origem, const QString& tabela, const QSet<QString>& omitir,
                                  const QHash<QString, db::Value>& trocar)
{
    QStringList nomes;
    QStringList marcas;
    anexar_impl::Params p;
    int i = 0;
    for (const ColunaLocal& c : colunasLocais(tabela)) {
        if (omitir.contains(c.nome))
            continue;
        db::Value v;
        if (trocar.contains(c.nome))
            v = trocar.value(c.nome);
        else if (origem.columnIndex(c.nome) >= 0)
            v = origem.value(c.nome);
        else
            continue;
        const bool vazio = v.isNull() || (v.holds<QString>() && v.toString().isEmpty());
        if (vazio && c.obrigatoria && !c.data)
            v = db::Value(QStringLiteral("0"));
        // A value longer than the local column refuses the row by the field's name, before anything is written.
        if (c.largura > 0 && v.holds<QString>() && v.toString().size() > c.largura)
            throw data::ConversionError(QStringLiteral("o campo %1 aceita no máximo %2 caracteres (o valor tem %3).")
                                            .arg(c.nome)
                                            .arg(c.largura)
                                            .arg(v.toString().size())
                                            .toStdString());
        const QString marca = QStringLiteral("P%1").arg(i++);
        nomes << c.nome;
        marcas << QLatin1Char(':') + marca;
        p.push_back({marca, v});
    }
    m_dm.VADIravid.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
        p);
}

db::Value AnexarBaseDados::pessoaLocal(const QString& cpf)
{
    if (cpf.trimmed().isEmpty())
        return {};
    return db::scalar(m_dm.VADIravid, QStringLiteral("SELECT MIN(MATRICULA) FROM FUNCIONARIO WHERE CPF = :CPF"),
                      {{"CPF", cpf.trimmed()}});
}

namespace anexar_impl {

// Runs an insert whose key comes from a generator. A generator that lags behind
// keys written by hand gives a key already taken; each attempt draws the next
// value, so a few attempts get past it. Other failures are raised at once.
void inserirComChave(const std::function<void()>& inserir)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            inserir();
            return;
        } catch (const db::Error& e) {
            if (!e.isUniqueViolation() || tentativa >= kTentativasSetor)
                throw;
        }
    }
}

QString primeiraLinhaErro(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return d->serverText().section(QLatin1Char('\n'), 0, 0);
    return QString::fromUtf8(e.what());
}

} // namespace anexar_impl

ResultadoAnexar AnexarBaseDados::importarFuncionarios()
{
    ResultadoAnexar r;
    ds::ClientDataset& cds = cdsMatriculas;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString cpf = cds.fieldByName("CPF_ANEXAR").asString().trimmed();
        const QString nome = cds.fieldByName("NOME_BANCO_ANEXAR").asString();
        if (cpf.isEmpty()) {
            r.avisos << QStringLiteral("%1: funcionário sem CPF no banco anexado.").arg(nome);
            continue;
        }
        if (!pessoaLocal(cpf).isNull()) {
            ++r.ignorados;
            continue;
        }
        try {
            db::Query a(m_dm.IBTBaseAnexar, QStringLiteral("SELECT * FROM FUNCIONARIO WHERE CPF = :CPF ORDER BY MATRICULA"));
            a.bind("CPF", cpf);
            a.execute();
            if (!a.next())
                continue;
            anexar_impl::inserirComChave([&] {
                const std::int64_t numero =
                    m_dm.DOZAridad.nextValue(m_dm.VADIravid, QStringLiteral("GEN_FUNCIONARIO_ID"));
                copiarLinha(a, QStringLiteral("FUNCIONARIO"), {QStringLiteral("CODIGO")},
                            {{QStringLiteral("MATRICULA"), db::Value(numero)}});
            });
            m_dm.commitRetaining();
            ++r.gravados;
        } catch (const std::exception& e) {
            m_dm.rollbackRetaining();
            r.avisos << QStringLiteral("%1: %2").arg(nome, anexar_impl::primeiraLinhaErro(e));
        }
    }
    cds.enableControls();
    cds.first();
    return r;
}

ResultadoAnexar AnexarBaseDados::importarVinculos()
{
    ResultadoAnexar r;
    db::Transaction& tx = m_dm.VADIravid;
    ds::ClientDataset& cds = cdsMatriculas;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString anexar = cds.fieldByName("MATRICULA_ANEXAR").asString().trimmed();
        const QString local = cds.fieldByName("MATRICULA_BANCO_ATUAL").asString().trimmed();
        if (local.isEmpty()) {
            r.avisos << QStringLiteral("%1: sem matrícula no banco atual (use \"Preencher\").").arg(anexar);
            continue;
        }
        if (!db::scalar(tx, QStringLiteral("SELECT 1 FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"), {{"M", local}})
                 .isNull()) {
            ++r.ignorados;
            continue;
        }
        const db::Value pessoa = pessoaLocal(cds.fieldByName("CPF_ANEXAR").asString());
        if (pessoa.isNull()) {
            r.avisos << QStringLiteral("%1: o funcionário ainda não foi importado.").arg(anexar);
            continue;
        }
        try {
            db::Query a(m_dm.IBTBaseAnexar, QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"));
            a.bind("M", anexar);
            a.execute();
            if (!a.next())
                continue;
            const struct
            {
                const char* coluna;
                Vinculacao v;
                const char* nome;
            } mapas[] = {{"ORGAO", Vinculacao::Orgaos, "órgão"}, {"LOTACAO", Vinculacao::Lotacoes, "lotação"},
                {"CD_UNID_ORC", Vinculacao::UO, "unidade orçamentária"}, {"SETOR", Vinculacao::Setores, "setor"},
                {"CARGO", Vinculacao::Cargos, "cargo"}};
            QHash<QString, db::Value> trocar;
            QStringList faltam;
            for (const auto& m : mapas) {
                const db::Value anexado = a.value(QString::fromLatin1(m.coluna));
                const db::Value mapeado = codigoLocal(m.v, anexado);
                if (!anexado.isNull() && mapeado.isNull())
                    faltam << QStringLiteral("%1 %2").arg(QString::fromUtf8(m.nome), anexado.toString());
                trocar.insert(QString::fromLatin1(m.coluna), mapeado);
            }
            if (!faltam.isEmpty()) {
                r.avisos << QStringLiteral("%1: sem vinculação de %2.").arg(anexar, faltam.join(QStringLiteral(", ")));
                continue;
            }
            trocar.insert(QStringLiteral("FUNCAO"), trocar.value(QStringLiteral("CARGO")));
            trocar.insert(QStringLiteral("MATRICULA"), local);
            trocar.insert(QStringLiteral("CD_FUNCIONA"), pessoa);
            trocar.insert(QStringLiteral("VINCULO"), vinculoConvertido(a.value("VINCULO")));
            anexar_impl::inserirComChave([&] { copiarLinha(a, QStringLiteral("VINCULOS_FUNCIONARIO"), {QStringLiteral("CODIGO")}, trocar); });
            m_dm.commitRetaining();
            ++r.gravados;
        } catch (const std::exception& e) {
            m_dm.rollbackRetaining();
            r.avisos << QStringLiteral("%1: %2").arg(anexar, anexar_impl::primeiraLinhaErro(e));
        }
    }
    cds.enableControls();
    cds.first();
    return r;
}

ResultadoAnexar AnexarBaseDados::importarFolhas(const QString& ano)
{
    ResultadoAnexar r;
    const QString a4 = ano.trimmed();
    if (a4.size() != 4 || !FuncaoGeral::string_numerica(a4)) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Informe o ano das folhas a importar (quatro dígitos)."),
                         data::MessageSink::Icon::Warning);
        return r;
    }
    db::Transaction& tx = m_dm.VADIravid;
    ds::ClientDataset& cds = cdsMatriculas;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString anexar = cds.fieldByName("MATRICULA_ANEXAR").asString().trimmed();
        const QString local = cds.fieldByName("MATRICULA_BANCO_ATUAL").asString().trimmed();
        const db::Value pessoa = pessoaLocal(cds.fieldByName("CPF_ANEXAR").asString());
        if (local.isEmpty() || pessoa.isNull())
            continue;
        // Rows already here per month, payroll type, thirteenth kind and event, counted
        // before this run writes any.
        using Chave = std::tuple<QString, QString, QString, std::int64_t>;
        std::map<Chave, std::int64_t> existentes;
        {
            db::Query q(tx, QStringLiteral("SELECT MES_REF, TIPOFOLHA, TIPODECIMO, CD_PROVENTO, COUNT(*) N FROM FOLHA "
                                           "WHERE MATRICULA = :M AND ANO_REF = :ANO "
                                           "GROUP BY MES_REF, TIPOFOLHA, TIPODECIMO, CD_PROVENTO"));
            q.bind("M", local).bind("ANO", a4);
            q.execute();
            while (q.next())
                existentes[{anexar_impl::textoDe(q.value(0)), anexar_impl::textoDe(q.value(1)), anexar_impl::textoDe(q.value(2)), q.value(3).toInt()}] =
                    q.value(4).toInt();
        }
        std::map<Chave, std::int64_t> vistos;
        // ("+ 0": sorting the bond's rows, rather than walking the other database's whole key index
        // in order for each bond.)
        db::Query a(m_dm.IBTBaseAnexar,
                    QStringLiteral("SELECT * FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = :ANO ORDER BY CODIGO + 0"));
        a.bind("M", anexar).bind("ANO", a4);
        a.execute();
        while (a.next()) {
            const struct
            {
                const char* coluna;
                Vinculacao v;
            } mapas[] = {{"CD_ORGAO", Vinculacao::Orgaos}, {"CD_UNID_ORC", Vinculacao::UO}, {"CD_SETOR", Vinculacao::Setores},
                {"CD_LOTA", Vinculacao::Lotacoes}, {"CD_CARGO", Vinculacao::Cargos}, {"CD_PROVENTO", Vinculacao::Eventos}};
            QHash<QString, db::Value> trocar;
            QStringList faltam;
            for (const auto& m : mapas) {
                const db::Value mapeado = codigoLocal(m.v, a.value(QString::fromLatin1(m.coluna)));
                if (mapeado.isNull())
                    faltam << QStringLiteral("%1 %2").arg(QString::fromLatin1(m.coluna), a.value(QString::fromLatin1(m.coluna)).toString());
                trocar.insert(QString::fromLatin1(m.coluna), mapeado);
            }
            if (!faltam.isEmpty()) {
                r.avisos << QStringLiteral("%1 %2/%3: sem vinculação de %4.")
                                .arg(anexar, anexar_impl::textoDe(a.value("MES_REF")), a4, faltam.join(QStringLiteral(", ")));
                continue;
            }
            const Chave chave {anexar_impl::textoDe(a.value("MES_REF")), anexar_impl::textoDe(a.value("TIPOFOLHA")), anexar_impl::textoDe(a.value("TIPODECIMO")),
                trocar.value(QStringLiteral("CD_PROVENTO")).toInt()};
            if (vistos[chave]++ < existentes[chave]) {
                ++r.ignorados;
                continue;
            }
            trocar.insert(QStringLiteral("MATRICULA"), local);
            trocar.insert(QStringLiteral("CD_FUNCIONA"), pessoa);
            try {
                anexar_impl::inserirComChave([&] { copiarLinha(a, QStringLiteral("FOLHA"), {QStringLiteral("CODIGO")}, trocar); });
                m_dm.commitRetaining();
                ++r.gravados;
            } catch (const std::exception& e) {
                m_dm.rollbackRetaining();
                r.avisos << QStringLiteral("%1 %2/%3: %4").arg(anexar, anexar_impl::textoDe(a.value("MES_REF")), a4, anexar_impl::primeiraLinhaErro(e));
            }
        }
    }
    cds.enableControls();
    cds.first();
    return r;
}

ResultadoAnexar AnexarBaseDados::importarDependentes()
{
    ResultadoAnexar r;
    db::Transaction& tx = m_dm.VADIravid;
    ds::ClientDataset& cds = cdsMatriculas;
    // Attached registrations to local ones, for the dependants that draw a pension.
    QHash<QString, QString> matriculas;
    for (int row = 0; row < cds.recordCount(); ++row)
        matriculas.insert(cds.valueAt(row, cds.fieldByName("MATRICULA_ANEXAR").index()).toString().trimmed(),
                          cds.valueAt(row, cds.fieldByName("MATRICULA_BANCO_ATUAL").index()).toString().trimmed());
    QSet<std::int64_t> pessoasFeitas;
    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
        const QString anexar = cds.fieldByName("MATRICULA_ANEXAR").asString().trimmed();
        const db::Value pessoa = pessoaLocal(cds.fieldByName("CPF_ANEXAR").asString());
        if (pessoa.isNull())
            continue;
        // The attached person of the bond: dependants belong to the person, not to the registration.
        const db::Value pessoaAnexada = bancoAnexado(
            QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"), {{"M", anexar}},
            QStringLiteral("CD_FUNCIONA"));
        if (pessoaAnexada.isNull() || pessoasFeitas.contains(pessoaAnexada.toInt()))
            continue;
        pessoasFeitas.insert(pessoaAnexada.toInt());
        db::Query a(m_dm.IBTBaseAnexar, QStringLiteral("SELECT * FROM DEPENDENTES WHERE COD_FUNCIO = :P ORDER BY CODIGO"));
        a.bind("P", pessoaAnexada);
        a.execute();
        while (a.next()) {
            const QString nome = anexar_impl::textoDe(a.value("NOME"));
            try {
                conferirLarguras(QStringLiteral("DEPENDENTES"), a,
                                 {"NOME", "PARENTE", "SEXO", "IRRF", "TIPO_DEP", "DEP_SF", "CPF", "RG"});
                const db::Value existente = db::scalar(tx,
                    QStringLiteral("SELECT MIN(CODIGO) FROM DEPENDENTES WHERE NOME = :NOME AND COD_FUNCIO = :P"),
                    {{"NOME", a.value("NOME")}, {"P", pessoa}});
                if (!existente.isNull()) {
                    tx.execute(QStringLiteral("UPDATE DEPENDENTES SET DTA_INCLUSAO = :D WHERE CODIGO = :C"),
                               {{"D", QDate::currentDate()}, {"C", existente}});
                    m_dm.commitRetaining();
                    ++r.ignorados;
                    continue;
                }
                const QString pensionista = anexar_impl::textoDe(a.value("MATRICULA_PENSIONISTA"));
                const QString pensionistaLocal = matriculas.value(pensionista);
                tx.execute(QStringLiteral(
                    "INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, IRRF, TIPO_DEP, DEP_SF, CPF, "
                    "RG, CD_PROVENTO, CD_DESCONTO, MATRICULA_PENSIONISTA, IDADE_IRRF, DTA_INCLUSAO) VALUES (:P, :NOME, "
                    ":PAR, :SEXO, :NASC, :IRRF, COALESCE(:TIPO, '01'), COALESCE(:SF, 'S'), :CPF, :RG, :PROV, :DESC, "
                    ":PEN, :IDADE, :INC)"),
                    {{"P", pessoa}, {"NOME", a.value("NOME")}, {"PAR", a.value("PARENTE")}, {"SEXO", a.value("SEXO")},
                        {"NASC", a.value("DAT_NASC")}, {"IRRF", a.value("IRRF")}, {"TIPO", a.value("TIPO_DEP")},
                        {"SF", a.value("DEP_SF")}, {"CPF", a.value("CPF")}, {"RG", a.value("RG")},
                        {"PROV", codigoLocal(Vinculacao::Eventos, a.value("CD_PROVENTO"))},
                        {"DESC", codigoLocal(Vinculacao::Eventos, a.value("CD_DESCONTO"))},
                        {"PEN", pensionistaLocal.isEmpty() ? db::Value() : db::Value(pensionistaLocal)},
                        {"IDADE", a.value("IDADE_IRRF")}, {"INC", a.value("DTA_INCLUSAO")}});
                m_dm.commitRetaining();
                ++r.gravados;
            } catch (const std::exception& e) {
                m_dm.rollbackRetaining();
                r.avisos << QStringLiteral("%1 (%2): %3").arg(nome, anexar, anexar_impl::primeiraLinhaErro(e));
            }
        }
    }
    cds.enableControls();
    cds.first();
    return r;
}

// ------------------------------------------------------------ settings

QString AnexarBaseDados::pastaDados() const
{
    if (m_caminho.isEmpty())
        return {};
    return QFileInfo(m_caminho).absoluteDir().filePath(QStringLiteral("dados")) + QLatin1Char('/');
}

bool AnexarBaseDados::salvarConfiguracoes(const QMap<QString, QString>& tela)
{
    const QString pasta = pastaDados();
    if (pasta.isEmpty()) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Conecte o banco de dados a anexar."), data::MessageSink::Icon::Warning);
        return false;
    }
    try {
        if (!QDir().mkpath(pasta))
            throw std::runtime_error("pasta");
        // Nothing of the folder is emptied: it may hold other files, even a
        // database (an attached file lying beside the installation's dados/).
        // The form's own files are replaced one by one, and only they are packed.
        ds::ClientDataset cdsTela;
        for (auto it = tela.begin(); it != tela.end(); ++it)
            cdsTela.addField(it.key().toUpper(), {}, ds::FieldKind::Text, 500);
        for (auto& [nome, cds] : todosConjuntos())
            cdsTela.addField(nome.toUpper(), {}, ds::FieldKind::Text, 500);
        cdsTela.createDataset();
        cdsTela.append();
        for (auto it = tela.begin(); it != tela.end(); ++it)
            cdsTela.fieldByName(it.key().toUpper()).setValue(it.value().left(500));
        QStringList arquivos;
        for (auto& [nome, cds] : todosConjuntos()) {
            const QString arquivo = pasta + nome.toUpper() + QStringLiteral(".xml");
            cds->saveToFile(arquivo);
            arquivos << arquivo;
            cdsTela.fieldByName(nome.toUpper()).setValue(arquivo);
        }
        cdsTela.post();
        const QString tela_ = pasta + QStringLiteral("CDSTELA.xml");
        cdsTela.saveToFile(tela_);
        arquivos << tela_;
        FuncaoGeral::Comprimir(pasta + QStringLiteral("temp/bdanexo.zip"), arquivos);
        m_dm.commitRetaining();
    } catch (const std::exception&) {
        m_dm.rollbackRetaining();
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Erro ao tentar salvar o relatório."),
                         data::MessageSink::Icon::Information);
        return false;
    }
    m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Relatório salvo com sucesso."), data::MessageSink::Icon::Information);
    return true;
}

std::optional<QMap<QString, QString>> AnexarBaseDados::carregarConfiguracoes()
{
    const QString pasta = pastaDados();
    const QString pacote = pasta + QStringLiteral("temp/bdanexo.zip");
    if (pasta.isEmpty() || !QFileInfo(pacote).isFile()) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Não há informações a carregar."), data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
    try {
        // Unpacked aside first; only the files this form writes reach the
        // folder, so that a pack can never replace anything else there.
        QTemporaryDir aparte(pasta + QStringLiteral("carga-XXXXXX"));
        if (!aparte.isValid())
            throw std::runtime_error("pasta");
        FuncaoGeral::Descomprimir(pacote, aparte.path() + QLatin1Char('/'), FuncaoGeral::kMaxBytesPacoteConfiguracao);
        QStringList proprios{QStringLiteral("CDSTELA.xml")};
        for (auto& [nome, cds] : todosConjuntos())
            proprios << nome.toUpper() + QStringLiteral(".xml");
        for (const QString& nome : proprios) {
            const QString origem = aparte.filePath(nome);
            if (!QFileInfo(origem).isFile())
                continue;
            QFile::remove(pasta + nome);
            if (!QFile::copy(origem, pasta + nome))
                throw std::runtime_error("copia");
        }
        ds::ClientDataset cdsTela;
        cdsTela.loadFromFile(pasta + QStringLiteral("CDSTELA.xml"));
        cdsTela.first();
        QMap<QString, QString> tela;
        QSet<QString> nomesConjuntos;
        for (auto& [nome, cds] : todosConjuntos())
            nomesConjuntos.insert(nome.toUpper());
        for (int i = 0; i < cdsTela.fieldCount(); ++i) {
            const ds::Field& f = cdsTela.field(i);
            if (!nomesConjuntos.contains(f.name()))
                tela.insert(f.name(), f.asString());
        }
        for (auto& [nome, cds] : todosConjuntos()) {
            const ds::Field* f = cdsTela.findField(nome.toUpper());
            // The file is looked for in this folder, wherever the database was when it was saved.
            const QString arquivo = f && !f->asString().isEmpty()
                                        ? pasta + QFileInfo(f->asString()).fileName()
                                        : QString();
            if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
                cds->emptyDataset();
            else
                cds->loadFromFile(arquivo);
            cds->first();
        }
        return tela;
    } catch (const std::exception&) {
        m_mensagens.show(anexar_impl::kAtencao, QStringLiteral("Erro ao tentar carregar relatório"), data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
}

} // namespace acesso
