#include "TDmIntegra.h"

#include "data/OrdemBanco.h"
#include "platform/dataset/DatasetError.h"

#include <QRegularExpression>

namespace {

using ds::FieldKind;

struct Coluna
{
    const char* nome;
    int largura;
    int tag;
    bool decimal = false;
};

constexpr int T = TDmIntegra::kTexto;
constexpr int N = TDmIntegra::kNumero;

void declarar(ds::ClientDataset& d, std::initializer_list<Coluna> colunas)
{
    for (const Coluna& c : colunas) {
        ds::FieldDef f;
        f.name = QString::fromLatin1(c.nome);
        f.kind = c.decimal ? FieldKind::Numeric : FieldKind::Text;
        f.size = c.decimal ? 0 : c.largura;
        f.scale = c.decimal ? 2 : 0;
        f.tag = c.tag;
        d.addField(f);
    }
}

void declararTextos(ds::ClientDataset& d, std::initializer_list<std::pair<const char*, int>> colunas)
{
    for (const auto& [nome, largura] : colunas)
        d.addField(QString::fromLatin1(nome), QString::fromLatin1(nome), FieldKind::Text, largura);
}

struct Tabela
{
    const char* tabela;
    QStringList chave;
};

// The exchange tables and their keys; INTEGRAFOL260 has none (never opened).
const Tabela kTabelas[] = {
    {"INTEGRAFOL100", {"EXERCICIO", "CDORGAO", "CDUNIDADE", "PAPELAGEN", "DTINIAGEN"}},
    {"INTEGRAFOL190", {"EXERCICIO", "CDSECRETA", "CDSETOR"}},
    {"INTEGRAFOL200", {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDORGAO"}},
    {"INTEGRAFOL220", {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR"}},
    {"INTEGRAFOL240", {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"}},
    {"INTEGRAFOL410", {"EXERCICIO", "DTCOMPFPAG"}},
    {"INTEGRAFOL420", {"EXERCICIO", "CDVINCULO"}},
    {"INTEGRAFOL440", {"EXERCICIO", "CDITEMREMU"}},
    {"INTEGRAFOL460", {"EXERCICIO", "CDSECRETA"}},
    {"INTEGRAFOL470", {"EXERCICIO", "CDSECRETA", "CDSETOR"}},
    {"INTEGRAFOL480", {"EXERCICIO", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"}},
    {"INTEGRAFOL500", {"EXERCICIO", "DTCOMPFPAG", "CDMATRICUL", "CDSECRETA", "CDSETOR"}},
    {"INTEGRAFOL520", {"EXERCICIO", "DTCOMPFPAG", "CDSECRETA", "CDSETOR", "TPFOPAGAME"}},
    {"INTEGRAFOL540",
     {"EXERCICIO", "DTCOMPFPAG", "CDSECRETA", "CDSETOR", "TPFOPAGAME", "CDMATRICUL", "CDVINCULO", "CDITEMREMU", "CLASSIITEM"}},
    {"INTEGRAFOL560", {"EXERCICIO"}},
    {"INTEGRAFOL501", {"CODIGO"}},
    {"FP", {"COMP", "ANO", "TP_DOC", "CD_MUN", "EX_ORC", "CD_ORG", "CD_UNI", "DT_COM", "TP_FOL", "DT_EMI"}},
};

QString texto(const ds::Dataset& d, const char* coluna)
{
    const ds::Field* f = d.findField(QString::fromLatin1(coluna));
    return f ? f->asString() : QString();
}

} // namespace

// The current record's text of a column named by a string literal of the checks: each name's
// position is looked up once for the record set (whose columns are declared once, above), then
// found by the literal's address.
QString TDmIntegra::CamposChecados::operator()(const ds::Dataset& d, const char* nome)
{
    for (const auto& [n, i] : posicoes)
        if (n == nome)
            return i >= 0 && i < d.fieldCount() ? d.field(i).asString() : QString();
    const ds::Field* f = d.findField(QString::fromLatin1(nome));
    const int i = f ? f->index() : -1;
    posicoes.emplace_back(nome, i);
    return f ? f->asString() : QString();
}

TDmIntegra::TDmIntegra(QObject* parent) : QObject(parent)
{
    declarar(cdsAP, {{"TP_DOC", 3, T}, {"COD_MUN", 3, T}, {"EXE_ORC", 6, N}, {"COD_ORG", 2, T}, {"COD_UND", 2, T},
                     {"NUM_CPF", 11, T}, {"FRM_ING", 1, T}, {"COD_VINC", 1, T}, {"NUM_EXP", 10, T}, {"TP_EXP", 1, T},
                     {"DTA_EXP", 8, N}, {"TP_ALN", 1, T}, {"NUM_ALN", 10, T}, {"DTA_ALN", 8, N}, {"DTP_ALN", 8, N},
                     {"DTA_POS", 8, N}, {"NR_MAT", 15, T}, {"SIT_FUNC", 1, T}, {"REG_JUR", 1, T}, {"REG_PRE", 1, T},
                     {"COD_CBO", 6, T}, {"TP_CAR", 2, T}, {"CH_SEM", 2, N}, {"TP_PIS", 1, N}, {"COD_PIS", 11, T},
                     {"NR_RG", 13, T}, {"ORG_RG", 10, T}, {"TIT_ELE", 15, T}, {"EST_CIVIL", 1, T}, {"GR_INS", 2, T},
                     {"COD_SEX", 1, T}, {"NOME", 40, T}, {"NOM_MAE", 40, T}, {"NOM_PAI", 40, T}, {"ENDERE", 255, T},
                     {"NR_TEL", 11, T}, {"DTA_NAS", 8, N}, {"NR_DEP", 2, N}, {"DTA_REF", 6, N}});
    declarar(cdsIR, {{"TP_DOC", 3, T}, {"COD_MUN", 3, T}, {"COD_ITR", 4, N}, {"TP_ITR", 1, T}, {"DES_ITR", 150, T},
                     {"TP_ALC", 1, T}, {"NUM_ALC", 10, T}, {"DTA_ALC", 8, N}, {"DTP_ALC", 8, N}, {"NUM_NOR", 10, T},
                     {"DTA_NOR", 8, N}, {"DTP_NOR", 8, N}, {"CLA_ITR", 1, T}, {"DTA_REF", 6, N}});
    declarar(cdsCR, {{"TP_DOC", 3, T}, {"COD_MUN", 3, T}, {"EXE_ORC", 6, N}, {"COD_ORG", 2, T}, {"COD_UND", 2, T},
                     {"NUM_CPF", 11, T}, {"FRM_ING", 1, T}, {"COD_VINC", 1, T}, {"NUM_EXP_NOM", 10, T},
                     {"COD_ITN", 4, N}, {"NUM_EXP", 10, T}, {"TP_EXP", 1, T}, {"DTA_EXP", 8, N}, {"DTP_EXP", 8, N},
                     {"DTA_REF", 6, N}});
    declarar(cdsFP, {{"TP_DOC", 3, T}, {"COD_MUN", 3, T}, {"EXE_ORC", 6, N}, {"COD_ORG", 2, T}, {"COD_UND", 2, T},
                     {"DTA_COM", 6, N}, {"TP_FOL", 2, T}, {"DTA_EMI", 8, N}, {"DTA_REF", 6, N},
                     {"VLR_ORC", 0, N, true}, {"VLR_DSP", 0, N, true}, {"VLR_EXT", 0, N, true}});
    declarar(cdsAF, {{"TP_DOC", 3, T}, {"COD_MUN", 3, T}, {"EXE_ORC", 6, N}, {"COD_ORG", 2, T}, {"COD_UND", 2, T},
                     {"DTA_COM", 6, N}, {"TP_FOL", 2, T}, {"DTA_EMI", 8, N}, {"NUM_CPF", 11, T}, {"FRM_ING", 1, T},
                     {"COD_VINC", 1, T}, {"NUM_EXP", 10, T}, {"COD_ITN", 4, N}, {"VLR_ITN", 0, N, true},
                     {"CLA_ITN", 1, T}, {"DTA_REF", 6, N}, {"CH_MEN", 3, N}});
    declararTextos(cdsErroAGENTES, {{"MATRICULA", 7}, {"NOME", 40}, {"MENSAGEM_ERRO", 500}});
    declararTextos(cdsErrosIR, {{"CODIGO", 4}, {"DESCRICAO", 40}, {"MENSAGEM", 200}});
    for (ds::ClientDataset* d : {&cdsAP, &cdsErroAGENTES, &cdsIR, &cdsCR, &cdsFP, &cdsAF, &cdsErrosIR})
        d->createDataset();
    cdsAP.hooks.beforePost = [this](ds::Dataset& d) { cdsAPBeforePost(d); };
    cdsIR.hooks.beforePost = [this](ds::Dataset& d) { cdsIRBeforePost(d); };
    cdsIntegra.setPacketEncoding(ds::PacketEncoding::Windows1252);
}

void TDmIntegra::createDatasets(const FuncaoGeral::DbCtx& ctx)
{
    if (m_ctx)
        return;
    m_ctx.emplace(ctx);
    auto criar = [&](const QString& componente, const QString& tabela, const QStringList& chave) {
        auto* d = new ds::Dataset(ctx.tx, this);
        d->setObjectName(componente);
        d->setSql(QStringLiteral("select * from ") + tabela);
        if (!chave.isEmpty())
            d->setUpdateTable(tabela, chave);
        else
            d->setReadOnly(true);
        m_datasets.insert(componente, d);
        return d;
    };
    for (const Tabela& t : kTabelas)
        criar(QStringLiteral("IBQ") + QString::fromLatin1(t.tabela), QString::fromLatin1(t.tabela), t.chave);
    criar(QStringLiteral("IBQINTEGRAFOL260"), QStringLiteral("INTEGRAFOL260"), {});

    auto calculado = [](ds::Dataset& d, const char* nome) {
        d.addField({QString::fromLatin1(nome), {}, FieldKind::Text, 60, 0, false, true, true});
    };
    ds::Dataset& d200 = dataset(QStringLiteral("IBQINTEGRAFOL200"));
    calculado(d200, "NOME");
    d200.hooks.onCalcFields = [this](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("NOME")).setAsString(nomeOrgao(texto(d, "CDSECRETA")));
    };
    for (const char* nome : {"IBQINTEGRAFOL220", "IBQINTEGRAFOL240"}) {
        ds::Dataset& d = dataset(QString::fromLatin1(nome));
        calculado(d, "NOME_ORGAO");
        calculado(d, "NOME_SETOR");
        if (QLatin1String(nome) == QLatin1String("IBQINTEGRAFOL240")) {
            calculado(d, "NOME_VINCULO");
            calculado(d, "NOME_EVENTO");
        }
    }
    dataset(QStringLiteral("IBQINTEGRAFOL220")).hooks.onCalcFields = [this](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("NOME_ORGAO")).setAsString(nomeOrgao(texto(d, "CDSECRETA")));
        d.fieldByName(QStringLiteral("NOME_SETOR")).setAsString(nomeSetor(texto(d, "CDSECRETA"), texto(d, "CDSETOR")));
    };
    dataset(QStringLiteral("IBQINTEGRAFOL240")).hooks.onCalcFields = [this](ds::Dataset& d) {
        d.fieldByName(QStringLiteral("NOME_ORGAO")).setAsString(nomeOrgao(texto(d, "CDSECRETA")));
        d.fieldByName(QStringLiteral("NOME_SETOR")).setAsString(nomeSetor(texto(d, "CDSECRETA"), texto(d, "CDSETOR")));
        const QString vinculo = texto(d, "CDVINCULO");
        const QString evento = texto(d, "CDITEMREMU");
        d.fieldByName(QStringLiteral("NOME_VINCULO"))
            .setAsString(vinculo.isEmpty() ? QString() : FuncaoGeral::MostrarVinculo(*m_ctx, vinculo));
        d.fieldByName(QStringLiteral("NOME_EVENTO"))
            .setAsString(evento.isEmpty() ? QString() : FuncaoGeral::MostrarEvento(*m_ctx, evento));
    };
}

ds::Dataset& TDmIntegra::dataset(const QString& name) const
{
    ds::Dataset* d = m_datasets.value(name);
    if (!d)
        throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: ") + name);
    return *d;
}

QString TDmIntegra::nomeOrgao(const QString& cdSecreta) const
{
    if (cdSecreta.isEmpty() || !m_ctx)
        return {};
    return FuncaoGeral::FindByField(*m_ctx, QStringLiteral("NUM_ORGAO"), cdSecreta.mid(1, 2), QStringLiteral("ORGAO"),
                                    QStringLiteral("NOME"));
}

QString TDmIntegra::nomeSetor(const QString& cdSecreta, const QString& cdSetor) const
{
    if (cdSetor.isEmpty() || !m_ctx)
        return {};
    // The organ's and sector's numbers joined and compared as a number.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    const QString juntos = cdSecreta.mid(1, 2) + cdSetor;
    if (!digitos.match(juntos).hasMatch())
        return {};
    return FuncaoGeral::FindBySql(*m_ctx,
                                  QStringLiteral("select s.nome from setor s, orgao o where s.cd_orgao = o.codigo "
                                                 "and o.NUM_ORGAO || s.NUM_SETOR = cast(:NUMERO as bigint)"),
                                  {{QStringLiteral("NUMERO"), db::Value(std::int64_t(juntos.toLongLong()))}},
                                  QStringLiteral("NOME"));
}

void TDmIntegra::insereErroAgente(const QString& chave, const QString& nome, const QString& mensagem)
{
    erros.adicionar({QStringLiteral("ERRO_FUNCIONARIO"), chave.left(20), nome.left(60), mensagem.trimmed().left(200),
                     QStringLiteral("Erros nos Funcionários:")});
}

void TDmIntegra::insereErroIR(const QString& codigo, const QString& descricao, const QString& mensagem)
{
    erros.adicionar({QStringLiteral("ERRO_EVENTOS"), codigo.left(20), descricao.left(60), mensagem.left(200),
                     QStringLiteral("Erros nos Eventos :")});
}

void TDmIntegra::cdsAPBeforePost(ds::Dataset& d)
{
    if (checarAgente([this, &d](const char* nome) { return m_camposAP(d, nome); }))
        d.fieldByName(QStringLiteral("COD_PIS")).clear();
}

bool TDmIntegra::checarAgente(const integration::LerCampo& campo)
{
    const integration::ChecagemAgente c = integration::checarAgentePorCampo(campo);
    if (!c.mensagens.isEmpty()) {
        const QString matricula = campo("NR_MAT"), nome = campo("NOME");
        for (const QString& m : c.mensagens)
            insereErroAgente(matricula, nome, m);
    }
    return c.limparPis;
}

void TDmIntegra::cdsIRBeforePost(ds::Dataset& d)
{
    const QStringList m = integration::checarItemPorCampo([this, &d](const char* nome) { return m_camposIR(d, nome); },
                                                          [this](const QString& codigo) { return contaCodigoTcm(codigo); });
    for (const QString& msg : m)
        insereErroIR(texto(d, "COD_ITR"), texto(d, "DES_ITR"), msg);
}

void TDmIntegra::contarCodigosTcm()
{
    if (!m_ctx)
        throw ds::DatasetError(QStringLiteral("O módulo da integração não está ligado ao banco de dados"));
    QHash<QString, int> contagem;
    db::Query q(m_ctx->tx, QStringLiteral("select CD_TCM, count(*) QTDE from IR_TCM_CE IR, PROVENTOS P "
                                          "where P.CODIGO = IR.CD_PROVENTO and ATIVO = 'S' group by CD_TCM"));
    q.execute();
    while (q.next())
        contagem.insert(data::semBrancosFinais(q.value(0).toString()).toString(), int(q.value(1).toInt()));
    m_codigosTcm = std::move(contagem);
}

int TDmIntegra::contaCodigoTcm(const QString& codigoTcm) const
{
    if (m_codigosTcm)
        return m_codigosTcm->value(data::semBrancosFinais(codigoTcm).toString(), 0);
    if (!m_ctx)
        throw ds::DatasetError(QStringLiteral("O módulo da integração não está ligado ao banco de dados"));
    // A database error reaches whoever posted the record.
    db::Query q(m_ctx->tx, QStringLiteral("select count(*) QTDE from IR_TCM_CE IR, PROVENTOS P "
                                          "where P.CODIGO = IR.CD_PROVENTO and ATIVO = 'S' and CD_TCM = :CD_TCM"));
    q.bind(QStringLiteral("CD_TCM"), db::Value(codigoTcm));
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}
