/*
 * Saves a person, and checks and completes a bond before its post, working on the datasets the
 * form is editing. The person's save shows each failed rule, returns the first, and posts and
 * commits only when none failed. The two bond routines stop at their first refusal and post
 * nothing themselves, so posting is left to the caller. These routines write into the record as
 * they go, so a refused record keeps what was already cleaned or filled. The remaining functions
 * translate between a sector and its composed number, fill a new bond from the person's previous
 * one, classify a court record by bond type, and word the history entry of a bond.
 */
#include "employees/CadastroFuncionarios.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralHistorico.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <algorithm>

namespace employees {

namespace {

using FuncaoGeral::DbCtx;
using IconeFuncionarios = data::MessageSink::Icon;

// Gives a column's text trimmed. An absent column, a null and a blank all come back as the same
// empty string, so a rule that must tell null from blank has to look at the field itself.
QString valorCampo(const ds::Dataset& d, const QString& coluna)
{
    const ds::Field* f = d.findField(coluna);
    if (!f || f->isNull())
        return {};
    return f->value().toString().trimmed();
}

// Shows the refusal and hands it back in one step, so a caller returns the result and must not
// show it again. The icon follows the title: the program's own title gives an error, another title
// a warning.
std::optional<Recusa> recusarVinculo(data::MessageSink& m, const QString& titulo, const QString& texto, const QString& campo)
{
    m.show(titulo, texto, titulo == data::kAppTitle ? IconeFuncionarios::Error : IconeFuncionarios::Warning);
    return Recusa{titulo, texto, campo};
}

// A code column counts as unfilled when empty or exactly "0". The comparison is on text, so "00"
// counts as filled.
bool semCodigo(const QString& s)
{
    return s.isEmpty() || s == QLatin1String("0");
}

// An absent column is passed over silently, so the same rule works on a dataset that does not
// select it.
void anularCampo(ds::Dataset& d, const char* coluna)
{
    if (ds::Field* f = d.findField(QString::fromLatin1(coluna)))
        f->clear();
}

} // namespace

// ------------------------------------------------------------ saving a person

ResultadoSalvar SalvarPessoaFuncionarios(db::Transaction& tx, ds::Dataset& pessoa, const QDate& hoje,
                                         data::MessageSink& m, const PassosPessoaFuncionarios& passos)
{
    const QString atencao = data::kAttentionTitle;
    // Writes through findField, so a column the dataset lacks is skipped and does not stop the
    // save.
    auto gravarCampo = [&](const char* coluna, const QString& valor) {
        if (ds::Field* f = pessoa.findField(QString::fromLatin1(coluna)))
            f->setValue(db::Value(valor));
    };
    // 1. A foreigner's birthplace, only when empty.
    if (valorCampo(pessoa, QStringLiteral("NACIONALIDADE")).left(1) != QLatin1String("1")
        && pessoa.fieldByName(QStringLiteral("CD_NATURALIDADE")).isNull())
        gravarCampo("CD_NATURALIDADE", QStringLiteral("0000000"));
    // 2. The name.
    if (!pessoa.fieldByName(QStringLiteral("NOME")).isNull())
        gravarCampo("NOME", FuncaoGeral::elim_exc_esp(pessoa.fieldByName(QStringLiteral("NOME")).value().toString()));
    // Holds the first failure only. Later rules still run and show their messages, but the form
    // receives this one and puts the cursor in its field.
    std::optional<Recusa> primeira;
    auto falhou = [&](const QString& texto, const QString& campo) {
        m.show(atencao, texto, IconeFuncionarios::Warning);
        if (!primeira)
            primeira = Recusa{atencao, texto, campo};
    };
    // 3. Three equal characters: the first field that has them.
    for (const char* c : {"NOME", "RUA", "COMPLEMENTO", "BAIRRO", "NOMECONJUGE", "MAE", "PAI"})
        if (FuncaoGeral::CriticaNome(valorCampo(pessoa, QString::fromLatin1(c)))) {
            // The loop ends at the first field found, so several bad names give one message. NOME
            // is tested as cleaned in step 2, the other fields as they stand before step 4.
            falhou(kMsgTresCaracteresFuncionarios, QString::fromLatin1(c));
            break;
        }
    // 4. The other names cleaned.
    for (const char* c : {"RUA", "NRUA", "COMPLEMENTO", "BAIRRO", "NOMECONJUGE", "MAE", "PAI"})
        if (ds::Field* f = pessoa.findField(QString::fromLatin1(c)); f && !f->isNull())
            f->setValue(db::Value(FuncaoGeral::elim_exc_esp(f->value().toString())));
    // 5. Age against the work permit (whole calendar years).
    const QString alvara = valorCampo(pessoa, QStringLiteral("ALVARA_16ANOS")).toUpper();
    // The permit was read just above, before this step may overwrite ALVARA_16ANOS.
    const QDate nascimento = pessoa.fieldByName(QStringLiteral("DATANASC")).asDate();
    // Without a valid birth date there is no age to judge, so the permit column stays as it is.
    if (nascimento.isValid()) {
        const int idade = Idade(nascimento, hoje);
        // Only an explicit "N" refuses: at 15 with "N" the save fails, at 15 with "S" or an empty
        // permit it goes on.
        if (idade < 16 && alvara == QLatin1String("N"))
            falhou(kMsgMenor16Funcionarios, QStringLiteral("DATANASC"));
        // From 16 on the permit no longer matters and is set to "N", whatever was there. An age of
        // 16 therefore never meets the refusal above, even though its permit ends up as "N".
        if (idade > 15)
            gravarCampo("ALVARA_16ANOS", QStringLiteral("N"));
    }
    // 6. Driving licence.
    const QString cnh = valorCampo(pessoa, QStringLiteral("CNH"));
    // An empty licence passes; the number is checked only when one was given.
    if (!cnh.isEmpty()) {
        bool valida = false;
        // An exception raised by the check counts as an invalid number, so it becomes an ordinary
        // refusal and does not break off the save.
        try {
            // The digit test comes first and short-circuits, so ValidaCNH sees only the characters
            // 0 to 9. The explicit range also rejects digits of other scripts, which
            // QChar::isDigit would accept.
            valida = std::all_of(cnh.begin(), cnh.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; })
                     && FuncaoGeral::ValidaCNH(cnh);
        } catch (const std::exception&) {
            valida = false;
        }
        if (!valida)
            falhou(kMsgCnhInvalida, QStringLiteral("CNH"));
    }
    // 6.1 The voter title, against the nationality.
    if (const auto titulo = RecusaTituloEleitor(valorCampo(pessoa, QStringLiteral("T_ELEITOR")),
                                                valorCampo(pessoa, QStringLiteral("NACIONALIDADE"))))
        falhou(*titulo, QStringLiteral("T_ELEITOR"));
    // 6.2 What SEFIP asks of the person for the category of their bonds.
    if (const auto r = RecusaExigidosSefip(tx, pessoa))
        falhou(r->mensagem, r->campo);
    ResultadoSalvar r;
    // Every rule has run by now, so the operator has seen all the failures at once. Nothing is
    // posted, but the cleaned names and other values written above stay in the record being
    // edited.
    if (primeira) {
        r.recusa = primeira;
        return r;
    }
    // 7. The count, 8. the required fields.
    if (passos.contar)
        passos.contar();
    // The count has already run when this check stops the save. The result then has salvo false
    // and no recusa, which tells the caller that the message was shown by the check itself.
    if (passos.validarFormulario && !passos.validarFormulario())
        return r;
    // 9. Post and commit.
    const bool novo = pessoa.state() == ds::DatasetState::Insert;
    // Whether the person is new was read just before, because posting ends the insert state and
    // the question could not be answered afterwards.
    pessoa.post();
    // From here on the person is stored. The notice that follows is only information and cannot
    // undo the save.
    tx.commitRetaining();
    // Without any bond type there is no category to judge by: what SEFIP may ask is said.
    if (const auto aviso = AvisoSemTiposDeVinculo(tx, pessoa))
        m.show(atencao, *aviso, IconeFuncionarios::Warning);
    r.salvo = true;
    r.chave = pessoa.fieldByName(QStringLiteral("MATRICULA")).asInt();
    // Only a new person changes the dataset's query: it then holds that single row, and a caller
    // that wants its former list must set the query again. After an edit the query is left alone.
    if (novo) {
        pessoa.setSql(QStringLiteral("SELECT * FROM FUNCIONARIO WHERE MATRICULA = :MATRICULA"));
        pessoa.setParam(QStringLiteral("MATRICULA"), db::Value(r.chave));
        pessoa.open();
    }
    return r;
}

// ------------------------------------------------------------ the bond's checks

std::optional<Recusa> ValidaVinculoFuncionario(const DbCtx& ctx, ds::Dataset& v, std::int64_t pessoa,
                                               data::MessageSink& m)
{
    // The rules run in a fixed order and the first refusal ends them, so the order decides which
    // message is seen when several fail. Rule 10 only warns, so its message may still be followed
    // by a refusal from the rules after it.
    db::Transaction& tx = ctx.tx;
    const QString erro = data::kAppTitle;
    const QString atencao = data::kAttentionTitle;
    // A posting of blanks is turned into null before it is read, so the record does not keep a
    // blank text as if it were a code.
    if (valorCampo(v, QStringLiteral("LOTACAO")).isEmpty())
        anularCampo(v, "LOTACAO");
    const QString setor = valorCampo(v, QStringLiteral("SETOR"));
    const QString orgao = valorCampo(v, QStringLiteral("ORGAO"));
    const QString lotacao = valorCampo(v, QStringLiteral("LOTACAO"));
    const QString matricula = valorCampo(v, QStringLiteral("MATRICULA"));
    // An invalid date stands for no dismissal in all the rules below. In rule 3 a leave ending on
    // the 10th refuses a dismissal on the 5th, but not one on the 10th, since the comparison is
    // strict.
    const QDate desligamento = v.fieldByName(QStringLiteral("DATA_DESLIG")).asDate();
    const QString codDeslig = valorCampo(v, QStringLiteral("COD_DESLIG"));

    // 1, 2. The sector, active.
    if (setor.isEmpty())
        return recusarVinculo(m, erro, kMsgInformeSetor, QStringLiteral("SETOR"));
    // Runs only with a sector given, because the empty one was refused just before with its own
    // message.
    if (!FuncaoGeral::VerificaSetorAtivo(ctx, setor))
        return recusarVinculo(m, erro, kMsgSetorInativo, QStringLiteral("SETOR"));
    // 3. A dismissal before the end of a leave.
    if (desligamento.isValid()
        && !db::scalar(tx,
                       QStringLiteral("SELECT FIRST 1 1 FROM AFASTAMENTO WHERE MATRICULA = :MATRICULA AND "
                                      "DATA_FINAL > :DATA"),
                       {{QStringLiteral("MATRICULA"), matricula}, {QStringLiteral("DATA"), desligamento}})
                .isNull())
        return recusarVinculo(m, erro, kMsgDesligamentoAfastamentos, QStringLiteral("DATA_DESLIG"));
    // 4, 5. Posting of the organ, sector of the department.
    if (!FuncaoGeral::VerificaOrgaoLotacao(ctx, orgao, lotacao))
        return recusarVinculo(m, erro, kMsgLotacaoOrgaoSetor, QStringLiteral("LOTACAO"));
    if (!FuncaoGeral::VerificaSetorDepto(ctx, valorCampo(v, QStringLiteral("DEPARTAMENTO")), setor))
        return recusarVinculo(m, erro, kMsgSetorDepto, QStringLiteral("SETOR"));
    // 6. Workload against the salary level.
    if (CargaHorariaAcimaDoNivel(tx, v))
        return recusarVinculo(m, erro, kMsgCargaHoraria, QStringLiteral("HORAS_TRAB"));
    // 7 to 9. Dismissal date and code against the active flag and each other.
    const bool ativo = valorCampo(v, QStringLiteral("ATIVO")) == QLatin1String("S");
    // Tested before the date and code are compared, so an active bond with a dismissal date gets
    // this message even when its code is missing too.
    if (desligamento.isValid() && ativo)
        return recusarVinculo(m, atencao, kMsgDesligamentoAtivo, QStringLiteral("DATA_DESLIG"));
    // This rule and the next make date and code come together: either one alone is refused, both
    // empty or both filled pass. The cursor goes to the code in both cases.
    if (!codDeslig.isEmpty() && !desligamento.isValid())
        return recusarVinculo(m, atencao, kMsgCodigoSemDataDeslig, QStringLiteral("COD_DESLIG"));
    if (desligamento.isValid() && codDeslig.isEmpty())
        return recusarVinculo(m, atencao, kMsgDataSemCodigoDeslig, QStringLiteral("COD_DESLIG"));
    // 10. Branch and account of another person's bond: a warning only.
    if (const QString lista = ContasCompartilhadas(tx, valorCampo(v, QStringLiteral("AGENCIA")),
                                                   valorCampo(v, QStringLiteral("CONTA")), pessoa);
        !lista.isEmpty())
        m.show(erro, kMsgContaCompartilhada + lista, IconeFuncionarios::Warning);
    // 11, 12. Organs reported to SIOPE.
    const QString fonte = valorCampo(v, QStringLiteral("FONTE"));
    // The organ is looked up only when the posting or the source is missing, so a complete bond
    // costs no query here.
    if (semCodigo(lotacao) || semCodigo(fonte)) {
        // Without an organ the query is skipped and the SIOPE rules do not apply.
        const bool siope = !orgao.isEmpty()
                           && db::scalar(tx, QStringLiteral("SELECT SIOPE FROM ORGAO WHERE CODIGO = :CODIGO"),
                                         {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(orgao)}})
                                      .toString()
                                      .trimmed()
                                  == QLatin1String("S");
        // With both missing, the posting is named first and the source only at the next attempt.
        if (siope && semCodigo(lotacao))
            return recusarVinculo(m, atencao, kMsgSiopeLotacao, QStringLiteral("LOTACAO"));
        // The cursor goes to the sector although the source is what lacks: choosing a sector by
        // its number fills FONTE, as PreencherSetorPorNumero does.
        if (siope && semCodigo(fonte))
            return recusarVinculo(m, atencao, kMsgSiopeSetorFonte, QStringLiteral("SETOR"));
    }
    // No refusal does not mean that nothing was shown: the shared-account warning may have
    // appeared.
    return std::nullopt;
}

// ------------------------------------------------------------ the save's own checks

PreparoVinculo PrepararVinculoFuncionarios(const DbCtx& ctx, ds::Dataset& v, std::int64_t pessoa, const QString& uf,
                                           data::MessageSink& m, const PassosPreparo& passos)
{
    // Completes the record while checking it, so the steps depend on their order: placeholders go
    // in before the required-field check, and the registration number is given only after the last
    // refusal.
    db::Transaction& tx = ctx.tx;
    PreparoVinculo r;
    // 2. The empty category.
    if (ds::Field* f = v.findField(QStringLiteral("CATEGORIA_SITUACAO")); f && !f->isNull() && f->asInt() == 0)
        f->clear();
    // 3. Deactivation needs its date and code.
    const bool inativo = valorCampo(v, QStringLiteral("ATIVO")) == QLatin1String("N");
    // Only an explicit "N" counts as inactive here, while ValidaVinculoFuncionario treats only "S"
    // as active. An empty ATIVO is therefore neither.
    if (inativo) {
        // Refuses only when date and code are both missing. One without the other passes this
        // point and is refused by rules 8 and 9 of ValidaVinculoFuncionario.
        if (v.fieldByName(QStringLiteral("DATA_DESLIG")).isNull() && valorCampo(v, QStringLiteral("COD_DESLIG")).isEmpty()) {
            r.recusa = recusarVinculo(m, data::kAttentionTitle, kMsgDesativarSemDesligamento, QStringLiteral("DATA_DESLIG"));
            return r;
        }
        // Tells the caller that the bond being saved is inactive. It depends on the current ATIVO
        // alone, not on whether the value changed in this edit.
        r.desativacao = true;
        FuncaoGeral::addatividade(tx, passos.usuario, QStringLiteral("DESATIVACAO"), QStringLiteral("DSTVFUNC"),
                                  passos.hoje.isValid() ? passos.hoje : QDate::currentDate());
    }
    // A bond paid without account ("000 - Sem conta") needs no branch nor account: what was left
    // empty takes the placeholders that mean "no account".
    if (passos.bancoSemConta)
        for (auto [campo, vazio] : {std::pair{"AGENCIA", "00000"}, std::pair{"CONTA", "000000000000"}})
            if (ds::Field* f = v.findField(QString::fromLatin1(campo)); f && f->asString().trimmed().isEmpty())
                f->setAsString(QString::fromLatin1(vazio));
    // 4. Required fields.
    if (passos.validarFormulario && !passos.validarFormulario()) {
        // An empty Recusa marks the stop without a text, because the form's check showed its own
        // message. A caller must test whether recusa is set, not whether its message is filled.
        // The no-account placeholders were written before the check, so a bond without account is
        // not stopped for an empty branch or account.
        r.recusa = Recusa{};
        return r;
    }
    // The branch with its check character where the bank's file carries one.
    if (auto aviso = VerificarAgencia(valorCampo(v, QStringLiteral("BANCO")), valorCampo(v, QStringLiteral("AGENCIA")))) {
        r.recusa = recusarVinculo(m, data::kAppTitle, *aviso, QStringLiteral("AGENCIA"));
        return r;
    }
    // Runs after the branch was accepted, so the check character is taken from a branch that
    // passed. The false says that this call does not itself vouch for the branch having been
    // typed.
    GravarDigitoAgencia(v, false);
    // Read before step 7 numbers the bond, so it stays empty for a new bond without a number, and
    // both the ceiling query and the numbering rely on that.
    const QString matricula = valorCampo(v, QStringLiteral("MATRICULA"));
    // 5. The remuneration-ceiling base.
    if ((uf == QLatin1String("PI") || uf == QLatin1String("PA"))
        && valorCampo(v, QStringLiteral("TETO_MUNICIPAL")) == QLatin1String("S")) {
        // A new bond without a number yet is no other bond's.
        const QString outros = QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO WHERE TETO_MUNICIPAL = 'S' "
                                              "AND ATIVO = 'S'");
        // Looks through the bonds of every person, not just this one. A bond with a number leaves
        // itself out: saving 0000123 again is not blocked by its own stored 'S', but an active
        // 0000200 with 'S' blocks it. Without a number there is nothing to leave out.
        const bool outro = !(matricula.isEmpty()
                                 ? db::scalar(tx, outros)
                                 : db::scalar(tx, outros + QStringLiteral(" AND MATRICULA <> :MATRICULA"),
                                              {{QStringLiteral("MATRICULA"), matricula}}))
                                .isNull();
        if (outro) {
            r.recusa = recusarVinculo(m, kTituloAlerta, kMsgTetoUnico, QStringLiteral("TETO_MUNICIPAL"));
            return r;
        }
        // Reached only when no other bond holds the base, so that conflict is the one reported
        // when both apply.
        if (inativo) {
            r.recusa = recusarVinculo(m, kTituloAlerta, kMsgTetoInativo, QStringLiteral("TETO_MUNICIPAL"));
            return r;
        }
    }
    // In PI and PA an inactive bond marked "S" was refused above, so there this only settles other
    // values to "N". For the remaining states it also takes the mark off an inactive bond.
    if (inativo)
        v.fieldByName(QStringLiteral("TETO_MUNICIPAL")).setAsString(QStringLiteral("N"));
    // 6. Contribution over every bond, not on an own-scheme bond type.
    if (valorCampo(v, QStringLiteral("INSS_BRUTO_2VINCULOS")) == QLatin1String("S")) {
        // The regime belongs to the bond type, not to the bond, so it is read by the VINCULO code
        // now in the record.
        const QString regime =
            db::scalar(tx, QStringLiteral("SELECT REG_PREV FROM VINCULOS WHERE CODIGO = :CODIGO"),
                       {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(valorCampo(v, QStringLiteral("VINCULO")))}})
                .toString()
                .trimmed();
        if (regime == QLatin1String("2") || regime == QLatin1String("3")) {
            r.recusa = recusarVinculo(m, data::kAttentionTitle, kMsgInssTodosVinculosRpps, QStringLiteral("INSS_BRUTO_2VINCULOS"));
            return r;
        }
    }
    // 7. A new bond's person and number.
    if (v.state() == ds::DatasetState::Insert) {
        // The owner is set only on insertion; an edited bond keeps the person it was stored with.
        v.fieldByName(QStringLiteral("CD_FUNCIONA")).setAsInt(pessoa);
        // A number typed by the clerk is kept. Numbering comes after every refusal of this
        // function, so a refused bond still has its registration empty.
        if (matricula.isEmpty())
            v.fieldByName(QStringLiteral("MATRICULA")).setAsString(ProximaMatricula(tx));
    }
    // 8. Payslip without account.
    const bool semConta = valorCampo(v, QStringLiteral("AGENCIA")) == QLatin1String("00000")
                          || valorCampo(v, QStringLiteral("CONTA")) == QLatin1String("000000000000") || passos.bancoSemConta;
    // Any one of the three signs is enough: the zero branch, the zero account or the bank without
    // account. The column is written either way, so an earlier "S" becomes "N" once a real branch
    // and account are filled in.
    v.fieldByName(QStringLiteral("CONTRA_CHEQUE")).setAsString(semConta ? QStringLiteral("S") : QStringLiteral("N"));
    return r;
}

// ------------------------------------------------------------ sector number

std::optional<SetorDoNumero> SetorPorNumero(db::Transaction& tx, const QString& numero)
{
    // A blank number is answered without a query.
    if (numero.trimmed().isEmpty())
        return std::nullopt;
    // The number is the organ's, the unit's and the sector's joined without separators: "02", "01"
    // and "003" are found as "0201003". Different splits can give the same digits, so the order by
    // CODIGO makes the lowest sector code win. The joins are inner, so a sector whose source or
    // department does not exist is not found.
    db::Query q(tx, QStringLiteral(
        "SELECT O.NOME, UO.NOME, F.NOME, S.NOME, S.CD_ORGAO, S.CD_UNID_ORC, S.CD_FONTE, S.CD_DEPTO, D.NOME, S.CODIGO "
        "FROM ORGAO O, UNID_ORC UO, SETOR S, FONTE F, DEPARTAMENTO D WHERE F.CODIGO = S.CD_FONTE AND "
        "S.CD_ORGAO = O.CODIGO AND S.CD_UNID_ORC = UO.CODIGO AND D.CODIGO = S.CD_DEPTO AND "
        "O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR = :NUMERO ORDER BY S.CODIGO"));
    q.bind("NUMERO", numero.trimmed());
    q.execute();
    if (!q.next())
        return std::nullopt;
    // The positions below follow the order of the SELECT list; a column added or moved there must
    // be moved here too.
    SetorDoNumero s;
    s.nomeOrgao = q.value(0).toString();
    s.nomeUo = q.value(1).toString();
    s.nomeFonte = q.value(2).toString();
    s.nomeSetor = q.value(3).toString();
    s.orgao = q.value(4).toInt();
    s.unidOrc = q.value(5).toInt();
    s.fonte = q.value(6).toInt();
    s.departamento = q.value(7).toInt();
    s.nomeDepto = q.value(8).toString();
    s.setor = q.value(9).toInt();
    return s;
}

// The reverse of SetorPorNumero. It joins only the organ and the unit, so a sector without source
// or department still gets its number here although the search by number would not find it. In SQL
// a null part makes the whole concatenation null.
QString NumeroDoSetor(db::Transaction& tx, const QString& setor)
{
    if (setor.trimmed().isEmpty())
        return {};
    return db::scalar(tx,
                      QStringLiteral("SELECT O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR FROM ORGAO O, UNID_ORC UO, "
                                     "SETOR S WHERE S.CD_ORGAO = O.CODIGO AND S.CD_UNID_ORC = UO.CODIGO AND "
                                     "S.CODIGO = :CODIGO"),
                      {{QStringLiteral("CODIGO"), FuncaoGeral::ParamInteiro(setor)}})
        .toString()
        .trimmed();
}

std::optional<SetorDoNumero> PreencherSetorPorNumero(db::Transaction& tx, ds::Dataset& v, const QString& numero)
{
    const std::optional<SetorDoNumero> s = SetorPorNumero(tx, numero);
    // Outside an edit or insert the sector found is still returned for display, but the record is
    // not touched.
    if (!v.isEditing())
        return s;
    // The zeros only complete the table when nothing was found; they are never written, because
    // that case clears the fields.
    const std::pair<const char*, std::int64_t> colunas[] = {
        {"SETOR", s ? s->setor : 0},         {"FONTE", s ? s->fonte : 0}, {"CD_UNID_ORC", s ? s->unidOrc : 0},
        {"ORGAO", s ? s->orgao : 0},         {"DEPARTAMENTO", s ? s->departamento : 0}};
    // The five columns change together. A number that is not found clears all of them, so the
    // record cannot keep the organ or source of the previous sector beside an unknown one.
    for (const auto& [coluna, valor] : colunas) {
        ds::Field& f = v.fieldByName(QString::fromLatin1(coluna));
        if (s)
            f.setAsInt(valor);
        else
            f.clear();
    }
    return s;
}

// ------------------------------------------------------------ copy of the previous bond

const QStringList& ColunasNaoCopiadasFuncionarios()
{
    // These belong to one bond alone: its key and registration, its dismissal and its state. The
    // names must be in capitals, because the copy compares them with capitalised column names.
    static const QStringList c = {QStringLiteral("CODIGO"),      QStringLiteral("MATRICULA"),
                                  QStringLiteral("DATA_DESLIG"), QStringLiteral("COD_DESLIG"),
                                  QStringLiteral("ATIVO"),       QStringLiteral("PROCESSA")};
    return c;
}

namespace {
// MAX works on text, which agrees with the numeric order only for equal lengths: "0001000" comes
// after "0000999", but "999" would come after "1000".
const QString kSqlVinculoAnteriorFuncionarios = QStringLiteral(
    "SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = (SELECT MAX(MATRICULA) FROM VINCULOS_FUNCIONARIO "
    "WHERE CD_FUNCIONA = :PESSOA)");
}

// Answers only whether a bond exists, so the form can ask before copying; it does not say which
// bond would be copied.
bool TemVinculoAnterior(db::Transaction& tx, std::int64_t pessoa)
{
    return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :PESSOA"),
                       {{QStringLiteral("PESSOA"), pessoa}})
                .isNull();
}

// Copies by column name whatever the table has, except the listed exclusions. A column added to
// the table is therefore copied from then on unless it is added to that list.
bool CopiarVinculoAnteriorFuncionarios(db::Transaction& tx, ds::Dataset& v, std::int64_t pessoa)
{
    db::Query q(tx, kSqlVinculoAnteriorFuncionarios);
    q.bind("PESSOA", pessoa);
    q.execute();
    // Without a previous bond the answer is false and the new record is left untouched.
    if (!q.next())
        return false;
    const QStringList& fora = ColunasNaoCopiadasFuncionarios();
    const std::vector<db::Column>& colunas = q.columns();
    for (int i = 0; i < int(colunas.size()); ++i) {
        const QString coluna = colunas[std::size_t(i)].name.trimmed().toUpper();
        if (fora.contains(coluna))
            continue;
        // Columns the dataset does not hold are skipped. Nulls are copied as well, so a value
        // already set in the new bond is replaced even when the previous one was empty.
        if (ds::Field* f = v.findField(coluna))
            f->setValue(q.value(i));
    }
    return true;
}

// ------------------------------------------------------------ court record (CE)

bool CopiarClassificacaoTcm(db::Transaction& tx, ds::Dataset& tcm, const ds::Dataset& v)
{
    // The person and the date are copied before the type is looked at, so they are set even when
    // the function answers false.
    tcm.fieldByName(QStringLiteral("CD_FUNCIONA")).setValue(v.fieldByName(QStringLiteral("CD_FUNCIONA")).value());
    tcm.fieldByName(QStringLiteral("DATA_POSSE")).setValue(v.fieldByName(QStringLiteral("DAT_ADMISS")).value());
    const QString tipo = valorCampo(v, QStringLiteral("VINCULO"));
    // No bond type yet is not a failure: there is nothing to classify, and the classification
    // columns stay as they are.
    if (tipo.isEmpty())
        return true;
    db::Query q(tx, QStringLiteral("SELECT F_INGRESSO, TR_SERV_PUBLICO, SIT_FUNC, REG_FUNC, REG_PREV FROM "
                                   "VINCULOS_TCMCE WHERE CD_VINCULO = :TIPO ORDER BY CODIGO"));
    q.bind("TIPO", FuncaoGeral::ParamInteiro(tipo));
    q.execute();
    // Only the first row by CODIGO counts. A missing row or an empty F_INGRESSO gives false before
    // any classification column is written, so the record is never half classified.
    if (!q.next() || q.value(0).toString().trimmed().isEmpty())
        return false;
    // Same names and order as the SELECT above, since each value is taken by position.
    const char* const colunas[] = {"F_INGRESSO", "TR_SERV_PUBLICO", "SIT_FUNC", "REG_FUNC", "REG_PREV"};
    for (int i = 0; i < 5; ++i)
        tcm.fieldByName(QString::fromLatin1(colunas[i])).setValue(q.value(i));
    // A fixed value, not read from the table, and written only when a classification was found.
    tcm.fieldByName(QStringLiteral("TIPO_DE_CARGO")).setAsString(QStringLiteral("90"));
    return true;
}

bool TipoSemDadosTcm(db::Transaction& tx, const QString& tipo)
{
    // A blank type is not reported as lacking data.
    if (tipo.trimmed().isEmpty())
        return false;
    db::Query q(tx, QStringLiteral("SELECT REG_PREV, SIT_FUNC FROM VINCULOS_TCMCE WHERE CD_VINCULO = :TIPO "
                                   "ORDER BY CODIGO"));
    q.bind("TIPO", FuncaoGeral::ParamInteiro(tipo));
    q.execute();
    // True only when the type's first row has REG_PREV "P" and an empty SIT_FUNC. A type without
    // any row gives false, so this does not tell whether the type is registered.
    return q.next() && q.value(0).toString().trimmed() == QLatin1String("P") && q.value(1).toString().trimmed().isEmpty();
}

// ------------------------------------------------------------ operations history

std::optional<OperacaoVinculo> OperacaoDoSalvar(bool novo, const QString& ativoAoEditar, const QString& ativo)
{
    // A new bond is an admission whatever its ATIVO, even when saved inactive.
    if (novo)
        return OperacaoVinculo::Admissao;
    // An unchanged flag gives no history entry. Spaces around the value do not count: "S " against
    // "S" is no change.
    if (ativoAoEditar.trimmed() == ativo.trimmed())
        return std::nullopt;
    // Once the flag differs, only "S" is an activation: "N" to "S" activates, while "S" to "N" or
    // to empty deactivates.
    return ativo.trimmed() == QLatin1String("S") ? OperacaoVinculo::Ativacao : OperacaoVinculo::Desativacao;
}

// Three columns of 10 characters: "0000123", "2" and "15" give 30 characters, starting at
// positions 0, 10 and 20. leftJustified does not cut, so a longer value pushes the following ones
// to the right.
QString MetadadosVinculo(const QString& matricula, const QString& orgao, const QString& setor)
{
    return matricula.leftJustified(10, QLatin1Char(' ')) + orgao.leftJustified(10, QLatin1Char(' '))
           + setor.leftJustified(10, QLatin1Char(' '));
}

QString DescricaoOperacao(OperacaoVinculo op, const QString& matricula, const QDateTime& momento)
{
    QString inicio;
    // There is no default case: an operation added to the enum needs its own text here, or the
    // description starts directly with the registration.
    switch (op) {
    case OperacaoVinculo::Admissao:
        inicio = QStringLiteral("Admissão do funcionário: ");
        break;
    case OperacaoVinculo::Ativacao:
        inicio = QStringLiteral("Ativação de Vínculo. Funcionário: ");
        break;
    case OperacaoVinculo::Desativacao:
        inicio = QStringLiteral("Desativação de Vínculo. Funcionário: ");
        break;
    }
    // For a deactivation of 0000123 the text reads "Desativação de Vínculo. Funcionário: 0000123
    // Data: " with day, month and year, then " Hora: " with a 24-hour time such as 14:07:09.
    return inicio + matricula + QStringLiteral(" Data: ") + momento.date().toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" Hora: ") + momento.time().toString(QStringLiteral("HH:mm:ss"));
}

void GravarHistoricoVinculo(db::Transaction& tx, OperacaoVinculo op, const QString& usuario, const QString& matricula,
                            const QString& orgao, const QString& setor, const QString& nomePessoa,
                            const QDateTime& momento)
{
    // The description and the separate time and date arguments come from the same momento, so the
    // text and the stored moment cannot differ. The registration goes in twice, inside the
    // fixed-width block and on its own.
    FuncaoGeral::preencheHistoricoRegistros(tx, usuario, MetadadosVinculo(matricula, orgao, setor), matricula,
                                            nomePessoa, DescricaoOperacao(op, matricula, momento), QString(),
                                            momento.time(), momento.date());
}

} // namespace employees
