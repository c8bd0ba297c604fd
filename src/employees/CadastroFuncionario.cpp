/*
 * Checks and saves the two records of the employee register, the person (FUNCIONARIO) and the bond
 * (VINCULOS_FUNCIONARIO), and holds the smaller rules applied while the operator types.
 * SalvarPessoa and SalvarVinculo tidy the dataset's fields, run the checks, and only then post and
 * commit; the first refusal shows its message and returns without posting. The SEFIP functions
 * share one list of required fields, which refuses a person before the post but only warns once a
 * bond is saved. Checks hand back a Recusa or an optional text, so the rule stays apart from the
 * way it is shown.
 */
#include "employees/CadastroFuncionario.h"

#include "data/AgenciaConta.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "platform/dataset/Dataset.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace employees {

namespace {

using FuncaoGeral::DbCtx;

// A null and a column the dataset lacks both read as an empty text, so callers have a single case
// to test but cannot tell the two apart.
QString texto(const ds::Dataset& d, const QString& coluna)
{
    const ds::Field* f = d.findField(coluna);
    if (!f || f->isNull())
        return {};
    return f->value().toString();
}

// A column the dataset lacks is skipped in silence, so a misspelt name here raises no error.
void gravar(ds::Dataset& d, const QString& coluna, const QString& valor)
{
    if (ds::Field* f = d.findField(coluna))
        f->setValue(db::Value(valor));
}

QString flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

// Shows a refusal and builds its result in one step. The icon follows from the title: the
// attention title gives a warning, any other an error. `campo` names the column concerned and
// stays empty when none is given.
ResultadoSalvar recusar(data::MessageSink& mensagens, const QString& titulo, const QString& texto,
                        const QString& campo = {})
{
    mensagens.show(titulo, texto, titulo == data::kAttentionTitle ? data::MessageSink::Icon::Warning
                                                                    : data::MessageSink::Icon::Error);
    ResultadoSalvar r;
    r.recusa = Recusa{titulo, texto, campo};
    return r;
}

// The digits of a text, or none when it holds anything else.
bool soDigitos(const QString& s)
{
    // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII. An empty text
    // passes, so callers rule it out on their own.
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// NOME is missing from the second list because SalvarPessoa cleans it before this check; NRUA is
// cleaned but not checked for repeated characters.
const QStringList kNomesCriticados = {"NOME", "RUA", "COMPLEMENTO", "BAIRRO", "NOMECONJUGE", "MAE", "PAI"};
const QStringList kNomesLimpos = {"RUA", "NRUA", "COMPLEMENTO", "BAIRRO", "NOMECONJUGE", "MAE", "PAI"};

} // namespace

// Gives the refusal text, or none for an empty or valid title. Only the first character of the
// nationality counts: it goes to the validator and also chooses the message, where "1" takes the
// invalid-title text and anything else, an empty nationality included, the one for foreigners.
std::optional<QString> RecusaTituloEleitor(const QString& titulo, const QString& nacionalidade)
{
    const QString t = titulo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString nac = nacionalidade.trimmed().left(1);
    bool valido = false;
    try {
        // The digit test comes first so that the validator gets digits only; a ConversionError it
        // still throws counts as an invalid title instead of breaking off the save.
        valido = soDigitos(t) && FuncaoGeral::ValidaTituloEleitor(t, nac);
    } catch (const data::ConversionError&) {
        valido = false;
    }
    if (valido)
        return std::nullopt;
    return nac == QLatin1String("1") ? kMsgTituloEleitorInvalido : kMsgTituloEleitorEstrangeiro;
}

namespace {
namespace exigidos_sefip_impl {

// The SEFIP worker categories whose record carries the work card and its series, and the birth date.
constexpr std::initializer_list<int> kCategoriasCtps = {1, 3, 4, 6, 7, 26};
// Holds every category of the list above plus 2, 5, 12, 19, 20 and 21, so whoever must give the
// work card must give the birth date too, but not the other way round.
constexpr std::initializer_list<int> kCategoriasNascimento = {1, 2, 3, 4, 5, 6, 7, 12, 19, 20, 21, 26};

// "\"A\"", "\"A\" e \"B\"", "\"A\", \"B\" e \"C\"".
QString entreAspas(const QStringList& nomes)
{
    QStringList q;
    for (const QString& n : nomes)
        q << QLatin1Char('"') + n + QLatin1Char('"');
    // Needs at least one name, which the callers ensure by returning early on an empty list. With
    // the last name set apart, the others are joined by commas and " e " goes before it.
    const QString ultimo = q.takeLast();
    return q.isEmpty() ? ultimo : q.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// The names of the fields of `exigencias` asked for (every one with `todas`) that `vazio` finds empty,
// in their order; the column of the first in `primeiro`.
QStringList faltam(const std::vector<ExigenciaSefip>& exigencias, bool todas,
                   const std::function<bool(const QString&)>& vazio, QString* primeiro = nullptr)
{
    QStringList nomes;
    for (const ExigenciaSefip& e : exigencias) {
        if ((!e.exigido && !todas) || !vazio(e.coluna))
            continue;
        // Written only at the first field found empty, so the caller's text stays as it was when
        // nothing is missing.
        if (nomes.isEmpty() && primeiro)
            *primeiro = e.coluna;
        nomes << e.nome;
    }
    return nomes;
}

// The person's key in `pessoa`, none for a new one.
std::optional<std::int64_t> chavePessoa(const ds::Dataset& pessoa)
{
    // The state is tested before the key: a record still being inserted gives none even if its
    // MATRICULA is already filled.
    if (pessoa.state() != ds::DatasetState::Insert)
        if (const ds::Field* f = pessoa.findField(QStringLiteral("MATRICULA")); f && !f->isNull())
            return f->asInt();
    return std::nullopt;
}

// Whether the field `coluna` of the record in `pessoa` is empty (a column it lacks is not asked).
bool vazioNoRegistro(const ds::Dataset& pessoa, const QString& coluna)
{
    const ds::Field* f = pessoa.findField(coluna);
    return f && f->asString().trimmed().isEmpty();
}

} // namespace exigidos_sefip_impl
} // namespace

// Lists four fields, each marked as asked for or not. With a person, the categories of all their
// bonds form one set, and one matching category is enough to mark a field. Without a person, or
// when no bond gives a category, each category of the reported bond types is a set of its own and
// a field is marked only if all of them ask for it. Reported types of categories 1 and 12 thus
// mark PIS/PASEP and birth date, but not the CTPS, because 12 is not in kCategoriasCtps.
std::vector<ExigenciaSefip> ExigenciasSefip(db::Transaction& tx, std::optional<std::int64_t> pessoa)
{
    using namespace exigidos_sefip_impl;
    std::vector<QSet<int>> conjuntos;   // the bonds' categories together, or each reported type's apart
    if (pessoa) {
        // The category stored on the bond wins over that of its type, and the LEFT JOIN keeps
        // bonds whose type has no row. Inactive bonds count as well, since nothing filters them
        // out.
        db::Query q(tx, QStringLiteral("SELECT DISTINCT COALESCE(VF.CD_CATEGORIATRAB, V.CATEGORIA) FROM "
                                       "VINCULOS_FUNCIONARIO VF LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                       "WHERE VF.CD_FUNCIONA = :P"));
        q.bind(QStringLiteral("P"), *pessoa);
        q.execute();
        QSet<int> categorias;
        while (q.next())
            if (!q.value(0).isNull())
                categorias.insert(int(q.value(0).toInt()));
        // An empty set must not be added: `conjuntos` would then no longer be empty, and the
        // fallback to the reported bond types would be skipped.
        if (!categorias.isEmpty())
            conjuntos.push_back(categorias);
    }
    if (conjuntos.empty()) {
        db::Query q(tx, QStringLiteral(
            "SELECT DISTINCT CATEGORIA FROM VINCULOS WHERE INFSEFIP = 'S' AND CATEGORIA IS NOT NULL"));
        q.execute();
        while (q.next())
            conjuntos.push_back({int(q.value(0).toInt())});
    }
    const auto algumaEm = [](const QSet<int>& c, std::initializer_list<int> lista) {
        return std::any_of(lista.begin(), lista.end(), [&c](int k) { return c.contains(k); });
    };
    // A field is asked for when every set asks for it (one set: the person's bonds).
    const auto todos = [&conjuntos](const std::function<bool(const QSet<int>&)>& pede) {
        // std::all_of is true over an empty range; without the first test, a database with no
        // known category would have every field marked.
        return !conjuntos.empty() && std::all_of(conjuntos.begin(), conjuntos.end(), pede);
    };
    // Every set built above holds at least one category, so PIS/PASEP is asked for as soon as any
    // category is known.
    const bool pis = todos([](const QSet<int>& c) { return !c.isEmpty(); });
    const bool ctps = todos([&](const QSet<int>& c) { return algumaEm(c, kCategoriasCtps); });
    const bool nascimento = todos([&](const QSet<int>& c) { return algumaEm(c, kCategoriasNascimento); });
    // This order is also that of the names in the messages, and the first missing field is the one
    // the refusal points to.
    return {
        {QStringLiteral("PIS_PASEP"), QStringLiteral("PIS/PASEP"), pis},
        {QStringLiteral("CTPS"), QStringLiteral("CTPS"), ctps},
        {QStringLiteral("SERIE_CTPS"), QStringLiteral("Série da CTPS"), ctps},
        {QStringLiteral("DATANASC"), QStringLiteral("Data de Nascimento"), nascimento},
    };
}

// Refuses a person who lacks a field marked by ExigenciasSefip. The values come from the dataset
// and not from the table, so what was typed but not yet posted counts. The refusal names all
// missing fields at once but points to the first column only.
std::optional<Recusa> RecusaExigidosSefip(db::Transaction& tx, const ds::Dataset& pessoa)
{
    using namespace exigidos_sefip_impl;
    QString primeiro;
    const QStringList nomes = faltam(ExigenciasSefip(tx, chavePessoa(pessoa)), false,
                                     [&pessoa](const QString& c) { return vazioNoRegistro(pessoa, c); }, &primeiro);
    if (nomes.isEmpty())
        return std::nullopt;
    const bool um = nomes.size() == 1;
    return Recusa{data::kAttentionTitle,
                  (um ? QStringLiteral("Preencha o campo ") : QStringLiteral("Preencha os campos ")) + entreAspas(nomes)
                      + (um ? QStringLiteral(": a SEFIP o exige") : QStringLiteral(": a SEFIP os exige"))
                      + QStringLiteral(" para a categoria do vínculo e deixa fora do arquivo o trabalhador sem ")
                      + (um ? QStringLiteral("ele.") : QStringLiteral("eles.")),
                  primeiro};
}

// Gives a text only when three things hold together: no field is marked as required, VINCULOS has
// no row at all, and at least one document field is empty. It relies on the person being saved
// already, as its text says so; SalvarPessoa calls it after the commit.
std::optional<QString> AvisoSemTiposDeVinculo(db::Transaction& tx, const ds::Dataset& pessoa)
{
    using namespace exigidos_sefip_impl;
    const std::vector<ExigenciaSefip> exigencias = ExigenciasSefip(tx, chavePessoa(pessoa));
    // A category known (of a bond of the person's, or of the bond types reported to SEFIP): the
    // refusal judges by it.
    if (std::any_of(exigencias.begin(), exigencias.end(), [](const ExigenciaSefip& e) { return e.exigido; }))
        return std::nullopt;
    // Bond types registered, none reported to SEFIP with a category: nobody goes into the file.
    if (!db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS")).isNull())
        return std::nullopt;
    // Every field some category asks for, but the birth date, which the register asks of everyone.
    std::vector<ExigenciaSefip> documentos;
    for (const ExigenciaSefip& e : exigencias)
        if (e.coluna != QLatin1String("DATANASC"))
            documentos.push_back(e);
    // No field is marked at this point, so `todas` has to be true; with false the list would come
    // out empty every time.
    const QStringList nomes =
        faltam(documentos, true, [&pessoa](const QString& c) { return vazioNoRegistro(pessoa, c); });
    if (nomes.isEmpty())
        return std::nullopt;
    // The text is built from the constant, so a category added there shows up here as well. At
    // present it reads "01, 03, 04, 06, 07 e 26".
    QStringList categorias;
    for (int c : kCategoriasCtps)
        categorias << QString::number(c).rightJustified(2, u'0');
    const QString lista = categorias.mid(0, categorias.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ")
                          + categorias.last();
    const bool um = nomes.size() == 1;
    return QStringLiteral("A pessoa foi salva sem ") + entreAspas(nomes)
           + QStringLiteral(", e nenhum tipo de vínculo está cadastrado para saber a categoria do seu vínculo. A SEFIP "
                            "exige o PIS/PASEP de todo trabalhador, e a CTPS com a série nas categorias ")
           + lista
           + QStringLiteral(": o trabalhador sem eles fica fora do arquivo. ")
           + (um ? QStringLiteral("Preencha-o assim que o tiver") : QStringLiteral("Preencha-os assim que os tiver"))
           + QStringLiteral("; ao salvar o vínculo, o programa diz o que a categoria dele exige.");
}

// Reads the person from the table, because the bond form may hold no person dataset to look at. As
// the bond is already stored when this runs, a gap gives a warning text and not a refusal. A
// person without a row gives none.
std::optional<QString> AvisoExigidosSefipDoVinculo(db::Transaction& tx, std::int64_t pessoa)
{
    using namespace exigidos_sefip_impl;
    db::Query q(tx, QStringLiteral("SELECT PIS_PASEP, CTPS, SERIE_CTPS, DATANASC FROM FUNCIONARIO WHERE MATRICULA = :P"));
    q.bind(QStringLiteral("P"), pessoa);
    q.execute();
    if (!q.next())
        return std::nullopt;
    // Must keep the order of the SELECT above, since the position in this list is the index passed
    // to q.value. A column found in ExigenciasSefip but not here gives -1 and is taken as filled.
    const QStringList colunas = {QStringLiteral("PIS_PASEP"), QStringLiteral("CTPS"), QStringLiteral("SERIE_CTPS"),
                                 QStringLiteral("DATANASC")};
    const auto vazio = [&q, &colunas](const QString& c) {
        const int i = int(colunas.indexOf(c));
        return i >= 0 && (q.value(i).isNull() || q.value(i).toString().trimmed().isEmpty());
    };
    const QStringList nomes = faltam(ExigenciasSefip(tx, pessoa), false, vazio);
    if (nomes.isEmpty())
        return std::nullopt;
    const bool um = nomes.size() == 1;
    return QStringLiteral("O vínculo foi salvo, mas a pessoa está sem ") + entreAspas(nomes)
           + (um ? QStringLiteral(": a SEFIP o exige") : QStringLiteral(": a SEFIP os exige"))
           + QStringLiteral(" para a categoria do vínculo e deixa fora do arquivo o trabalhador sem ")
           + (um ? QStringLiteral("ele. Preencha-o") : QStringLiteral("eles. Preencha-os"))
           + QStringLiteral(" nos dados pessoais e salve a pessoa.");
}

int Idade(const QDate& nascimento, const QDate& hoje)
{
    return FuncaoGeral::AnosCompletos(nascimento, hoje);
}

// ------------------------------------------------------------ person

ResultadoSalvar SalvarPessoa(db::Transaction& tx, ds::Dataset& pessoa, const TelaPessoa& tela, const QDate& hoje,
                             data::MessageSink& mensagens, const PassosPessoa& passos)
{
    // The steps below write into the record as they go, so a save refused halfway leaves the
    // values already cleaned in the dataset, though not in the table.
    const QString erro = data::kAppTitle;

    // 1. The name loses its leading blanks and runs of blanks.
    if (!pessoa.fieldByName("NOME").isNull())
        gravar(pessoa, "NOME", FuncaoGeral::elim_exc_esp(texto(pessoa, "NOME")));
    // 2. Three equal characters in a row.
    for (const QString& c : kNomesCriticados)
        if (FuncaoGeral::CriticaNome(texto(pessoa, c)))
            return recusar(mensagens, erro, kMsgTresCaracteres, c);
    // 3. The other names are cleaned the same way.
    for (const QString& c : kNomesLimpos)
        if (ds::Field* f = pessoa.findField(c); f && !f->isNull())
            gravar(pessoa, c, FuncaoGeral::elim_exc_esp(f->value().toString()));
    // 4. Civil state: the first letter of the chosen item.
    gravar(pessoa, "ESTADO_CIVIL", tela.estadoCivil.left(1));
    // 5. Age against the work permit. The permit flag is typed as S/N in
    // either case; a lower-case "n" is the same answer.
    const QString alvara = texto(pessoa, "ALVARA_16ANOS").trimmed().toUpper();
    // An empty answer is not written back, and it does not count as "N" in the age test below.
    if (!alvara.isEmpty())
        gravar(pessoa, "ALVARA_16ANOS", alvara);
    const QDate nascimento = pessoa.fieldByName("DATANASC").asDate();
    // Without a valid birth date no age is judged and the permit flag keeps what was typed.
    if (nascimento.isValid()) {
        const int idade = Idade(nascimento, hoje);
        // At 15 the answer "N" stops the save and "S" lets it go on; from 16 the flag is stored as
        // "N" whatever was typed.
        if (idade < 16 && alvara == QLatin1String("N"))
            return recusar(mensagens, erro, kMsgMenor16, QStringLiteral("DATANASC"));
        if (idade > 15)
            gravar(pessoa, "ALVARA_16ANOS", QStringLiteral("N"));
    }
    // 6. Residence code never null.
    if (pessoa.fieldByName("COD_IBGE").isNull())
        pessoa.fieldByName("COD_IBGE").setValue(db::Value(QString()));
    // 7. Schooling: the two-digit code of the chosen item.
    gravar(pessoa, "GRAU_INSTRUCAO", tela.grauInstrucao.left(2));
    // 8. A foreigner's birthplace code.
    if (texto(pessoa, "NACIONALIDADE").left(1) != QLatin1String("1"))
        gravar(pessoa, "CD_NATURALIDADE", QStringLiteral("0000000"));
    // 9. A missing PIS type warns; the required-field check refuses it later.
    if (pessoa.fieldByName("TIPO_PIS_PASEP").isNull())
        mensagens.show(data::kAppTitle, kMsgTipoPis, data::MessageSink::Icon::Warning);
    // 10. Driving licence: a text that is no number is as invalid as a wrong one.
    const QString cnh = texto(pessoa, "CNH").trimmed();
    // An empty licence is accepted. A filled one must be digits only before ValidaCNH sees it, and
    // a ConversionError ends as a refusal on the field, not as an exception out of the save.
    if (!cnh.isEmpty()) {
        bool valida = false;
        try {
            valida = soDigitos(cnh) && FuncaoGeral::ValidaCNH(cnh);
        } catch (const data::ConversionError&) {
            valida = false;
        }
        if (!valida)
            return recusar(mensagens, data::kAttentionTitle, kMsgCnhInvalida, QStringLiteral("CNH"));
    }
    // 10.1 The voter title, against the nationality.
    if (const auto titulo = RecusaTituloEleitor(texto(pessoa, "T_ELEITOR"), texto(pessoa, "NACIONALIDADE")))
        return recusar(mensagens, data::kAttentionTitle, *titulo, QStringLiteral("T_ELEITOR"));
    // 10.2 What SEFIP asks of the person for the category of their bonds.
    if (const auto r = RecusaExigidosSefip(tx, pessoa))
        return recusar(mensagens, r->titulo, r->mensagem, r->campo);
    // 11. Required fields and dates.
    if (passos.validarFormulario && !passos.validarFormulario())
        return {};
    // 12. Post, commit, and a new person becomes current by its key.
    const bool novo = pessoa.state() == ds::DatasetState::Insert;
    // `novo` has to be taken before this line, because the post ends the Insert state. If the post
    // throws, the commit is not reached and the exception goes to the caller.
    pessoa.post();
    // The transaction stays usable after a retaining commit, so the notice and the reopening below
    // go on with it.
    tx.commitRetaining();
    // Without any bond type there is no category to judge by: what SEFIP may ask is said.
    if (const auto aviso = AvisoSemTiposDeVinculo(tx, pessoa))
        mensagens.show(data::kAttentionTitle, *aviso, data::MessageSink::Icon::Warning);
    ResultadoSalvar r;
    r.salvo = true;
    r.chave = pessoa.fieldByName("MATRICULA").asInt();
    // Only a new person changes the query: the dataset is reopened on the single row of the new
    // key. An edited person stays in the dataset as it was opened.
    if (novo) {
        pessoa.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        pessoa.setParam(QStringLiteral("MATRICULA"), db::Value(r.chave));
        pessoa.open();
    }
    return r;
}

// ------------------------------------------------------------ bond

TelaVinculo TelaDoVinculo(const ds::Dataset& v)
{
    // Only an "S", in either case, turns a flag on; "N", null and a missing column all give false.
    auto s = [&](const char* c) { return texto(v, QString::fromLatin1(c)).trimmed().toUpper() == QLatin1String("S"); };
    TelaVinculo t;
    t.aposentado = s("APOSENTADO");
    t.naoDescontaInss = s("PINSS");
    t.naoDescontaIrrf = s("PIRRF");
    // Some columns do not show by name which flag they carry: CONTRA_CHEQUE holds `semConta` and,
    // further down, NIVEL holds `naoCalculaSF`. SalvarVinculo writes the same pairs back.
    t.semConta = s("CONTRA_CHEQUE");
    t.ativo = s("ATIVO");
    t.inssTodosVinculos = s("INSS_BRUTO_2VINCULOS");
    t.irrfTodosVinculos = s("IRRF_BRUTO_2VINCULOS");
    t.deduzirIrOutroVinculo = s("DEDUZIR_IR_OUTROVINC");
    t.naoCalculaSF = s("NIVEL");
    t.fixarBasePm = s("FIXAR_BASE_PM");
    t.salarioProporcional = s("SAL_PROP_CH");
    t.optPm = s("OPT_PM");
    // On the bond, "S" stands for not informing, while ExigenciasSefip reads the column of the
    // same name in VINCULOS with 'S' for the types it takes in. The two must not be swapped.
    t.naoInformarGfip = s("INFSEFIP");
    t.agenteNocivo = texto(v, "AGENT_NOCIV");
    t.codAdm = texto(v, "COD_ADM");
    t.codDeslig = texto(v, "COD_DESLIG");
    return t;
}

// Returns the registrations of other people's bonds with the same branch and account, each
// followed by ";", as in "0000012;0000345;", and at most three of them. An empty text means that
// nobody shares it. Bonds of the same person may share an account, so they are left out by
// CD_FUNCIONA.
QString ContasCompartilhadas(db::Transaction& tx, const QString& agencia, const QString& conta, std::int64_t pessoa)
{
    const QString a = agencia.trimmed();
    const QString c = conta.trimmed();
    // Bonds without an account all hold the same zeros; comparing them would report unrelated
    // people as sharing one.
    if (a.isEmpty() || c.isEmpty() || a == QLatin1String("00000") || c == QLatin1String("000000000000"))
        return {};
    db::Query q(tx, QStringLiteral("SELECT FIRST 3 VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF "
                                   "JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA "
                                   "WHERE VF.AGENCIA = :AGENCIA AND VF.CONTA = :CONTA AND VF.CD_FUNCIONA <> :PESSOA "
                                   "ORDER BY VF.CODIGO"));
    q.bind("AGENCIA", a).bind("CONTA", c).bind("PESSOA", pessoa);
    q.execute();
    QString lista;
    while (q.next())
        lista += q.value(0).toString().trimmed() + QLatin1Char(';');
    return lista;
}

// True when the bond has the proportional flag and its HORAS_TRAB exceeds the CARGA_HORARIA of its
// salary level: 40 hours on a level of 30 give true, 30 on 30 give false. Without the flag or a
// level nothing is compared.
bool CargaHorariaAcimaDoNivel(db::Transaction& tx, const ds::Dataset& v)
{
    const QString nivsal = texto(v, "CD_NIVSAL").trimmed();
    if (texto(v, "SAL_PROP_CH").trimmed() != QLatin1String("S") || nivsal.isEmpty())
        return false;
    const db::Value carga =
        db::scalar(tx, QStringLiteral("SELECT CARGA_HORARIA FROM NIVEL_SALARIO WHERE CODIGO = :CODIGO"),
                   {{"CODIGO", FuncaoGeral::ParamInteiro(nivsal)}});
    return carga.toInt() < v.fieldByName("HORAS_TRAB").asInt();
}

// Runs the checks in a fixed order and returns the first refusal; it neither writes to the record
// nor shows anything. `pessoa` comes apart because SalvarVinculo fills CD_FUNCIONA only after
// these checks, so a new bond may not hold it yet.
std::optional<Recusa> VerificarVinculo(const DbCtx& ctx, const ds::Dataset& v, std::int64_t pessoa)
{
    const QString erro = data::kAppTitle;
    db::Transaction& tx = ctx.tx;

    // 1. Bank account shared with another person.
    if (const QString lista = ContasCompartilhadas(tx, texto(v, "AGENCIA"), texto(v, "CONTA"), pessoa);
        !lista.isEmpty())
        return Recusa{erro, kMsgContaCompartilhada + lista, QStringLiteral("CONTA")};
    // 2. Dismissal with leaves that end after it.
    const QDate desligamento = v.fieldByName("DATA_DESLIG").asDate();
    // Looked up only when there is a dismissal date. The comparison is strict, so a leave that
    // ends on the very day of the dismissal does not stop the save.
    if (desligamento.isValid()) {
        const db::Value achou = db::scalar(tx, QStringLiteral(
            "SELECT FIRST 1 1 FROM AFASTAMENTO WHERE MATRICULA = :MATRICULA AND DATA_FINAL > :DATA"),
            {{"MATRICULA", texto(v, "MATRICULA")}, {"DATA", desligamento}});
        if (!achou.isNull())
            return Recusa{erro, kMsgAfastamentosAbertos, QStringLiteral("DATA_DESLIG")};
    }
    // 3. Structure consistency.
    const QString orgao = texto(v, "ORGAO");
    // The five checks below take plain text codes in differing orders, so a swapped pair would
    // still compile. A mismatch in the first three points to the posting, in the last two to the
    // sector.
    const QString lotacao = texto(v, "LOTACAO");
    const QString fonte = texto(v, "FONTE");
    const QString setor = texto(v, "SETOR");
    const QString depto = texto(v, "DEPARTAMENTO");
    if (!FuncaoGeral::VerificaLotacaoOrgao(ctx, orgao, lotacao))
        return Recusa{erro, kMsgLotacaoOrgao, QStringLiteral("LOTACAO")};
    if (!FuncaoGeral::VerificaLotacaoFonte(ctx, fonte, lotacao))
        return Recusa{erro, kMsgLotacaoFonte, QStringLiteral("LOTACAO")};
    if (!FuncaoGeral::VerificaSetorLotacao(ctx, setor, lotacao))
        return Recusa{erro, kMsgLotacaoSetor, QStringLiteral("LOTACAO")};
    if (!FuncaoGeral::VerificaSetorFonte(ctx, fonte, setor))
        return Recusa{erro, kMsgSetorFonte, QStringLiteral("SETOR")};
    if (!FuncaoGeral::VerificaSetorDepto(ctx, depto, setor))
        return Recusa{erro, kMsgSetorDepto, QStringLiteral("SETOR")};
    // 4. Not processed without a reason.
    if (texto(v, "PROCESSA").trimmed().toUpper() == QLatin1String("N") && texto(v, "MOTIV_AFAST").trimmed().isEmpty())
        return Recusa{erro, kMsgMotivoAfastamento, QStringLiteral("MOTIV_AFAST")};
    // 5. Workload against the salary level, by the stored proportional flag.
    if (CargaHorariaAcimaDoNivel(tx, v))
        return Recusa{erro, kMsgCargaHoraria, QStringLiteral("HORAS_TRAB")};
    // 6. Organs reported to SIOPE need a posting and a source.
    auto vazio = [](const QString& s) { return s.trimmed().isEmpty() || s.trimmed() == QLatin1String("0"); };
    if (vazio(lotacao) || vazio(fonte)) {
        // The organ is read only when the posting or the source is empty or "0"; with both filled
        // its SIOPE flag makes no difference. If both are lacking, the posting is reported first.
        const bool siope = !orgao.isEmpty()
            && db::scalar(tx, QStringLiteral("SELECT SIOPE FROM ORGAO WHERE CODIGO = :CODIGO"),
                          {{"CODIGO", FuncaoGeral::ParamInteiro(orgao)}}).toString() == QLatin1String("S");
        if (siope && vazio(lotacao))
            return Recusa{data::kAttentionTitle, kMsgSiopeLotacao, QStringLiteral("LOTACAO")};
        if (siope && vazio(fonte))
            return Recusa{data::kAttentionTitle, kMsgSiopeFonte, QStringLiteral("FONTE")};
    }
    return std::nullopt;
}

// Saves a bond in a fixed order: tidy the bank fields, check them, run VerificarVinculo, copy the
// screen's flags, number a new bond, post between the caller's two steps and commit. A refusal or
// a false from `antesDoPost` returns before the post. An exception from the post or from
// `depoisDoPost` passes to the caller before the commit, and no rollback is made here.
ResultadoSalvar SalvarVinculo(const DbCtx& ctx, ds::Dataset& v, std::int64_t pessoa, const TelaVinculo& tela,
                              data::MessageSink& mensagens, const PassosVinculo& passos)
{
    // The process flag is typed S/N in either case.
    const QString processa = texto(v, "PROCESSA").trimmed().toUpper();
    if (!processa.isEmpty())
        gravar(v, "PROCESSA", processa);

    // Bank, branch and account are stored filled with zeros on the left however the operator left
    // the field: the form fills them on leaving it, which a shortcut to "Salvar" skips.
    for (auto [campo, preencher] : {std::pair{"BANCO", &BancoGravado}, std::pair{"AGENCIA", &AgenciaGravada},
                                    std::pair{"CONTA", &ContaGravada}}) {
        // A bank typed as "1" becomes "001" and an account "12345" becomes "000000012345". The
        // field is written only when the filled text differs, and an empty one is left for the
        // "Sem Conta" step below.
        const QString digitado = texto(v, campo);
        const QString gravado = preencher(digitado.toUpper());
        if (!gravado.isEmpty() && gravado != digitado)
            gravar(v, campo, gravado);
    }
    // A bond without account ("Sem Conta") needs no bank data: what was left empty is stored as
    // the placeholders that mean "no account".
    if (tela.semConta)
        for (auto [campo, vazio] : {std::pair{"BANCO", "000"}, std::pair{"AGENCIA", "00000"},
                                    std::pair{"CONTA", "000000000000"}})
            if (texto(v, campo).trimmed().isEmpty())
                gravar(v, campo, QString::fromLatin1(vazio));
    // A Banco do Brasil account is checked again here: leaving the field warns only once.
    if (auto aviso = VerificarContaBB(texto(v, "BANCO"), texto(v, "CONTA")))
        return recusar(mensagens, data::kAppTitle, *aviso, QStringLiteral("CONTA"));
    // The branch with its check character where the bank's file carries one.
    if (auto aviso = VerificarAgencia(texto(v, "BANCO"), texto(v, "AGENCIA")))
        return recusar(mensagens, data::kAppTitle, *aviso, QStringLiteral("AGENCIA"));
    // Placed after the branch check, so only an accepted branch passes its check character on. The
    // `false` says that the branch was not just typed, which leaves an old, unchanged bond without
    // a stored digit as it is.
    GravarDigitoAgencia(v, false);

    // Runs before the flags of `tela` are copied, so these checks see the flags the dataset holds
    // and not those on the screen.
    if (auto recusa = VerificarVinculo(ctx, v, pessoa))
        return recusar(mensagens, recusa->titulo, recusa->mensagem, recusa->campo);

    // 7. Values written into the bond.
    v.fieldByName("CD_FUNCIONA").setAsInt(pessoa);
    // From here the screen replaces what the record held. Each flag is the counterpart of one in
    // TelaDoVinculo, so a flag added to only one of the two would be shown but not saved, or saved
    // but not shown.
    gravar(v, "APOSENTADO", flag(tela.aposentado));
    gravar(v, "PINSS", flag(tela.naoDescontaInss));
    gravar(v, "PIRRF", flag(tela.naoDescontaIrrf));
    gravar(v, "CONTRA_CHEQUE", flag(tela.semConta));
    gravar(v, "ATIVO", flag(tela.ativo));
    gravar(v, "INSS_BRUTO_2VINCULOS", flag(tela.inssTodosVinculos));
    gravar(v, "IRRF_BRUTO_2VINCULOS", flag(tela.irrfTodosVinculos));
    gravar(v, "DEDUZIR_IR_OUTROVINC", flag(tela.deduzirIrOutroVinculo));
    gravar(v, "NIVEL", flag(tela.naoCalculaSF));
    gravar(v, "FIXAR_BASE_PM", flag(tela.fixarBasePm));
    gravar(v, "SAL_PROP_CH", flag(tela.salarioProporcional));
    gravar(v, "OPT_PM", flag(tela.optPm));
    gravar(v, "INFSEFIP", flag(tela.naoInformarGfip));
    // These two columns are not read by TelaDoVinculo; each save sets them to "N" whatever the
    // record held.
    gravar(v, "DEDUZIR_INNS_OUTROVINC", QStringLiteral("N"));
    gravar(v, "INO_TETO_MAX", QStringLiteral("N"));
    // Only the two-character code at the start of the chosen item is stored, whereas the two codes
    // below are stored as they come.
    gravar(v, "AGENT_NOCIV", tela.agenteNocivo.left(2));
    gravar(v, "COD_DESLIG", tela.codDeslig);
    gravar(v, "COD_ADM", tela.codAdm);
    // Daily hours are not asked by the register; the column's own default.
    if (ds::Field* f = v.findField(QStringLiteral("HORAS_DIA")); f && f->isNull())
        f->setAsInt(0);

    // 8. A new bond without a typed registration gets its number.
    const bool novo = v.state() == ds::DatasetState::Insert;
    // A registration typed by the operator is kept, and an edited bond is never numbered again.
    const bool numerar = novo && texto(v, "MATRICULA").trimmed().isEmpty();
    // Numbering comes after all the refusals above, so a refused save leaves no generated number
    // in the record.
    if (numerar)
        gravar(v, "MATRICULA", ProximaMatricula(ctx.tx));

    // When the caller stops the save, the generated number is taken out again; otherwise the next
    // attempt would find MATRICULA filled and treat it as typed by the operator.
    if (passos.antesDoPost && !passos.antesDoPost()) {
        if (numerar)
            v.fieldByName("MATRICULA").clear();
        return {};
    }
    // `depoisDoPost` runs between the post and the commit, so what it writes in this transaction
    // is committed together with the bond. The catch clears the number only while the record is
    // still being edited, which is the case when the post itself failed.
    try {
        v.post();
        if (passos.depoisDoPost)
            passos.depoisDoPost();
    } catch (...) {
        // A number given here was not saved: the next try numbers again.
        if (numerar && v.isEditing())
            v.fieldByName("MATRICULA").clear();
        // Passed on unchanged, which also keeps the commit below from being reached.
        throw;
    }
    ctx.tx.commitRetaining();
    // What SEFIP asks for the bond's category that the person lacks.
    if (const auto aviso = AvisoExigidosSefipDoVinculo(ctx.tx, pessoa))
        mensagens.show(data::kAttentionTitle, *aviso, data::MessageSink::Icon::Warning);

    ResultadoSalvar r;
    r.salvo = true;
    r.chave = v.fieldByName("CODIGO").asInt();
    // Read back from the record, so the caller also learns a number generated in step 8. Key and
    // registration are both taken before the reopening below, which moves the current record.
    r.matricula = texto(v, "MATRICULA");
    // After an insert the dataset is reopened with all the person's bonds in code order and placed
    // on the last, which is the new one as long as codes grow with each insert.
    if (novo) {
        v.setSql(QStringLiteral("SELECT * FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :PESSOA ORDER BY CODIGO"));
        v.setParam(QStringLiteral("PESSOA"), db::Value(pessoa));
        v.open();
        v.last();
    }
    return r;
}

// ------------------------------------------------------------ registration numbers

QString ProximaMatricula(const QString& maior, const QString& modo)
{
    const QString m = maior.trimmed();
    // Mode "01" leaves the next number to GMatricula. Any other mode, an empty one included, adds
    // one: "0000123" gives "0000124" and "0" gives "0000001". Padding does not cut, so "9999999"
    // gives the eight characters "10000000".
    if (modo.trimmed() == QLatin1String("01"))
        return FuncaoGeral::GMatricula(m);
    bool ok = false;
    const qlonglong n = m.toLongLong(&ok);
    // toLongLong also accepts a sign, which soDigitos turns down, and an empty text fails the
    // conversion. It throws so that no bond is numbered from an unreadable value.
    if (!ok || !soDigitos(m))
        throw data::ConversionError(QStringLiteral("'%1' não é um número válido.").arg(m).toStdString());
    return QString::number(n + 1).rightJustified(7, QLatin1Char('0'));
}

QString ProximaMatricula(db::Transaction& tx)
{
    // With no bond stored COALESCE gives 0, so the adding mode starts at "0000001". Where
    // MATRICULA is compared as text, the common width of 7 is what makes the greatest text the
    // greatest number as well.
    const QString maior =
        db::scalar(tx, QStringLiteral("SELECT COALESCE(MAX(MATRICULA),0)MATRI_ANT FROM VINCULOS_FUNCIONARIO")).toString();
    const QString modo = db::scalar(tx, QStringLiteral("SELECT FIRST 1 GER_MATRICULA FROM PARAMS_SYSTEM")).toString();
    return ProximaMatricula(maior, modo);
}

// Brings a typed registration to the stored width for a search: "123" becomes "0000123". An empty
// text is padded too and gives seven zeros.
QString MatriculaPesquisa(const QString& digitada)
{
    return digitada.trimmed().rightJustified(7, QLatin1Char('0'));
}

// ------------------------------------------------------------ checks while typing

std::optional<QString> VerificarCpf(const QString& cpf)
{
    const QString t = cpf.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    try {
        // Only bare digits are taken: a CPF typed with dots and a dash is refused before VeriCPF
        // is called.
        ok = soDigitos(t) && FuncaoGeral::VeriCPF(t);
    } catch (const data::ConversionError&) {
        ok = false;
    }
    if (ok)
        return std::nullopt;
    return kMsgCpfInvalido;
}

// Fills the number with zeros up to 11 characters. An empty text stays empty, so an unfilled field
// does not turn into a row of zeros that would then be judged as a number.
QString PisGravado(const QString& digitado)
{
    const QString t = digitado.trimmed();
    return t.isEmpty() ? t : t.rightJustified(11, QLatin1Char('0'));
}

std::optional<QString> VerificarPis(const QString& pis)
{
    // The check is made on the number as it would be stored, so a PIS typed without its leading
    // zeros is not refused for its length.
    const QString t = PisGravado(pis);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    try {
        ok = soDigitos(t) && FuncaoGeral::fc_valida_pispasep(t);
    } catch (const data::ConversionError&) {
        ok = false;
    }
    if (ok)
        return std::nullopt;
    return kMsgPisInvalido;
}

// Judges accounts of bank "001" alone; any other bank gives none. The bank is expected in its
// stored form, which is why SalvarVinculo pads it with BancoGravado before calling this.
std::optional<QString> VerificarContaBB(const QString& banco, const QString& conta)
{
    if (banco.trimmed() != QLatin1String("001"))
        return std::nullopt;
    bool ok = false;
    try {
        ok = FuncaoGeral::ValidaCONTABB(conta.trimmed());
    } catch (const data::ConversionError&) {
        ok = false;
    }
    if (ok)
        return std::nullopt;
    return kMsgContaBB;
}

QString BancoGravado(const QString& d)
{
    const QString t = d.trimmed();
    return t.isEmpty() ? t : t.rightJustified(3, QLatin1Char('0'));
}

// Gives the branch as stored: one to three digits are filled to 4, four or five characters are
// kept, and zeros alone become the five-zero placeholder, so that "0" gives "00000" and not
// "0000".
QString AgenciaGravada(const QString& d)
{
    const QString t = data::agenciaDigitada(d);
    // Nothing is corrected in a text longer than 5, nor below in one with a character other than 0
    // to 9; SalvarVinculo then has VerificarAgencia judge it.
    if (t.isEmpty() || t.size() > 5)
        return t;
    bool zeros = true;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return t;
        zeros = zeros && c == u'0';
    }
    // Zeros alone are the placeholder of a bond without account.
    if (zeros)
        return QStringLiteral("00000");
    return t.size() >= 4 ? t : t.rightJustified(4, QLatin1Char('0'));
}

std::optional<QString> VerificarAgencia(const QString& banco, const QString& agencia)
{
    return data::recusaAgencia(banco, agencia, QStringLiteral("Agência"));
}

// Keeps DV_AGENCIA equal to the fifth character of the branch: "12345" gives "5", while "1234",
// having only four characters, clears it. A query without the column is left alone. `digitada`
// true forces the update even when the branch did not change.
void GravarDigitoAgencia(ds::Dataset& v, bool digitada)
{
    ds::Field* dv = v.findField(QStringLiteral("DV_AGENCIA"));
    if (!dv)
        return;
    ds::Field& agencia = v.fieldByName(QStringLiteral("AGENCIA"));
    const QString atual = agencia.asString().trimmed();
    const bool mudou = atual != agencia.oldValue().toString().trimmed();
    // Leaves a stored bond alone when its branch is unchanged and it has no digit yet. A new
    // record, a changed branch or a digit already stored goes on to the update.
    if (!digitada && !mudou && v.state() != ds::DatasetState::Insert && dv->isNull())
        return;
    const QString digito = atual.size() == 5 ? atual.right(1) : QString();
    if (digito.isEmpty()) {
        // Both branches write only when there is a difference, so calling this again with the same
        // branch changes nothing.
        if (!dv->isNull())
            dv->clear();
    } else if (dv->asString() != digito) {
        dv->setAsString(digito);
    }
}

// Any character is kept and only the width is filled: "12345-6" becomes "0000012345-6". Accounts
// longer than 12 characters are not cut.
QString ContaGravada(const QString& d)
{
    const QString t = d.trimmed();
    return t.isEmpty() ? t : t.rightJustified(12, QLatin1Char('0'));
}

// Refuses a sector that belongs to another organ than the given one. An empty sector is not
// judged, and one with no organ recorded goes with any organ.
std::optional<QString> VerificarSetorOrgao(const DbCtx& ctx, const QString& setor, const QString& orgao)
{
    if (setor.trimmed().isEmpty())
        return std::nullopt;
    const db::Value dono = db::scalar(ctx.tx, QStringLiteral("SELECT CD_ORGAO FROM SETOR WHERE CODIGO = :CODIGO"),
                                      {{"CODIGO", FuncaoGeral::ParamInteiro(setor)}});
    // The codes are compared as trimmed text and not as numbers, so both must be written alike.
    if (dono.isNull() || dono.toString().trimmed().isEmpty() || dono.toString().trimmed() == orgao.trimmed())
        return std::nullopt;
    return kMsgSetorOrgao;
}

// ------------------------------------------------------------ other rules

bool PessoaTemVinculos(db::Transaction& tx, std::int64_t pessoa)
{
    return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :PESSOA"),
                       {{"PESSOA", pessoa}}).isNull();
}

// Picks the person's stored bond with the greatest registration and, among equals, the greatest
// code; admission dates play no part. A bond still being typed is not in the table and so is not
// found.
std::optional<std::int64_t> VinculoAnterior(db::Transaction& tx, std::int64_t pessoa)
{
    const db::Value v = db::scalar(tx, QStringLiteral(
        "SELECT FIRST 1 CODIGO FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :PESSOA ORDER BY MATRICULA DESC, CODIGO DESC"),
        {{"PESSOA", pessoa}});
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Names the columns only; the copying itself is up to the caller. MATRICULA, CODIGO, ATIVO and
// DATA_DESLIG are not among them, as they belong to one bond alone: a copied MATRICULA would also
// keep SalvarVinculo from numbering the new bond.
const QStringList& ColunasCopiadasVinculo()
{
    static const QStringList c = {
        "CARGO", "SETOR", "LOTACAO", "DEPARTAMENTO", "CD_UNID_ORC", "INSS_OUTRO", "FUNCAO", "HORAS_TRAB", "NIVEL",
        "BANCO", "AGENCIA", "CONTA", "VINCULO", "CD_FUNCIONA", "AGENT_NOCIV", "FONTE", "INSS_BRUTO_2VINCULOS",
        "INO_TETO_MAX", "INFSEFIP", "HORA_SEM", "CONTRA_CHEQUE", "ORGAO", "ANUENIO", "ANUENIOFIM", "APOSENTADO",
        "CD_NIVSAL", "SALARIO_BASE", "COD_ADM", "FIXAR_BASE_PM", "BASE_PM"};
    return c;
}

FotoAceita VerificarFoto(const QString& caminho, qint64 tamanho)
{
    // suffix() gives what follows the last dot, so "foto.2.jpg" is judged as ".JPG". A name
    // without a dot gives "." and is refused for its format.
    const QString ext = QLatin1Char('.') + QFileInfo(caminho).suffix().toUpper();
    if (ext != QLatin1String(".BMP") && ext != QLatin1String(".JPG") && ext != QLatin1String(".JPEG"))
        return FotoAceita::Formato;
    // The limit itself is already too large. Format is judged first, so a big file of another type
    // is reported for its type.
    if (tamanho >= kFotoLimite)
        return FotoAceita::Tamanho;
    return FotoAceita::Sim;
}

} // namespace employees
