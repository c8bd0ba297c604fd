// AP (951): the paid bonds and the agents the accounting sent, each filled from the register
// (stage 3) with its dependants and post, checked, and written when the history does not hold
// it; and January's office holders. Takes the paid bonds and the register; writes the AP file.

#include "sim/IntegracaoSIMEtapas.h"

#include <QDir>

namespace sim {

namespace integracao_detail {

QString estadoCivil(const QString& e)
{
    const QChar c = e.isEmpty() ? QChar() : e.at(0).toUpper();
    if (c == u'S')
        return QStringLiteral("1");
    if (c == u'C')
        return QStringLiteral("2");
    if (c == u'J')
        return QStringLiteral("3");
    if (c == u'D')
        return QStringLiteral("4");
    if (c == u'V')
        return QStringLiteral("5");
    return QStringLiteral("9");
}

// The code of an agent row's post (VF.CARGO); empty without one.
template <class Linha>
QString cboDoCargo(const CbosTcm& cbos, const Linha& q)
{
    return q.nulo(kCargo) ? QString() : cbos.value(q.i(kCargo));
}

enum class OrigemAP { A, B, BSemAto };

// The AP record's fields by position, found once.
struct CamposAP
{
    explicit CamposAP(const RegistroSIM& r)
        : tpDoc(r.indice("TP_DOC")), codMun(r.indice("COD_MUN")), exeOrc(r.indice("EXE_ORC")),
          codOrg(r.indice("COD_ORG")), codUnd(r.indice("COD_UND")), numCpf(r.indice("NUM_CPF")),
          frmIng(r.indice("FRM_ING")), codVinc(r.indice("COD_VINC")), numExp(r.indice("NUM_EXP")),
          tpExp(r.indice("TP_EXP")), dtaExp(r.indice("DTA_EXP")), tpAln(r.indice("TP_ALN")),
          numAln(r.indice("NUM_ALN")), dtaAln(r.indice("DTA_ALN")), dtpAln(r.indice("DTP_ALN")),
          dtaPos(r.indice("DTA_POS")), nrMat(r.indice("NR_MAT")), sitFunc(r.indice("SIT_FUNC")),
          regJur(r.indice("REG_JUR")), regPre(r.indice("REG_PRE")), codCbo(r.indice("COD_CBO")),
          tpCar(r.indice("TP_CAR")), chSem(r.indice("CH_SEM")), tpPis(r.indice("TP_PIS")),
          codPis(r.indice("COD_PIS")), nrRg(r.indice("NR_RG")), orgRg(r.indice("ORG_RG")),
          titEle(r.indice("TIT_ELE")), estCivil(r.indice("EST_CIVIL")), grIns(r.indice("GR_INS")),
          codSex(r.indice("COD_SEX")), nome(r.indice("NOME")), nomMae(r.indice("NOM_MAE")),
          nomPai(r.indice("NOM_PAI")), endere(r.indice("ENDERE")), nrTel(r.indice("NR_TEL")),
          dtaNas(r.indice("DTA_NAS")), nrDep(r.indice("NR_DEP")), dtaRef(r.indice("DTA_REF"))
    {
    }
    int tpDoc, codMun, exeOrc, codOrg, codUnd, numCpf, frmIng, codVinc, numExp, tpExp, dtaExp, tpAln, numAln, dtaAln,
        dtpAln, dtaPos, nrMat, sitFunc, regJur, regPre, codCbo, tpCar, chSem, tpPis, codPis, nrRg, orgRg, titEle,
        estCivil, grIns, codSex, nome, nomMae, nomPai, endere, nrTel, dtaNas, nrDep, dtaRef;
};

// B's own values of an agent sent by the accounting.
struct ValoresB
{
    QString orgao, unidade, cpf, ingresso, vinculo, ato;
    db::Value inicio;
};

// Fills the AP record from the register row `q` (selection A, or B with or without the act
// number; B's own values in `b`), as storing each field into cdsAP would, and runs cdsAP's
// checks over it (their findings to the error list; COD_PIS emptied when they say so).
void registroAP(RegistroSIM& r, const CamposAP& k, TDmIntegra& dm, const ParametrosIntegracao& p,
                const LinhaCadastro& q, OrigemAP origem, const QString& orgao, const QString& unidade,
                const ValoresB* b, const QHash<std::int64_t, int>& deps, const CbosTcm& cbos, QString& texto)
{
    const bool a = origem == OrigemAP::A;
    // Every field of the record is stored below: none is emptied first.
    r.guardar(k.tpDoc, u"951");
    r.guardar(k.codMun, p.codmun);
    texto.truncate(0);
    texto += p.ano;
    texto += QLatin1String("00");
    r.guardar(k.exeOrc, texto);
    r.guardar(k.codOrg, orgao);
    r.guardar(k.codUnd, unidade);
    r.guardar(k.numCpf, a ? q.t(kCpf) : QStringView(b->cpf));
    if (origem == OrigemAP::B) {
        r.guardar(k.frmIng, b->ingresso);
        r.guardar(k.codVinc, b->vinculo);
        r.guardar(k.numExp, b->ato);
        const QString inicio = data8(b->inicio);
        r.guardar(k.dtaExp, inicio);
        r.guardar(k.dtaPos, inicio);
    } else {
        r.guardar(k.frmIng, q.t(kIngresso));
        r.guardar(k.codVinc, q.t(kTrServPublico));
        r.guardar(k.numExp, q.t(kNumExped));
        r.guardar(k.dtaExp, q.t(kDataExped));
        r.guardar(k.dtaPos, q.t(kDataPosse));
    }
    r.guardar(k.tpExp, q.t(kTipoExped));
    r.guardar(k.tpAln, q.t(kTipoAmparo));
    r.guardar(k.numAln, q.t(kNumAmparo));
    r.guardar(k.dtaAln, q.t(kDataAmparo));
    r.guardar(k.dtpAln, q.t(kDataPubliAmparo));
    r.guardar(k.nrMat, q.t(kMatricula));
    r.guardar(k.sitFunc, q.t(kSitFunc));
    r.guardar(k.regJur, q.t(kRegFunc));
    r.guardar(k.regPre, q.t(kRegPrev));
    const QString cboTcm = cboDoCargo(cbos, q);
    r.guardar(k.codCbo, cboTcm.isEmpty() ? q.t(kCbo) : QStringView(cboTcm));
    r.guardar(k.tpCar, q.t(kTipoCargo));
    const QStringView horas = q.t(kHoraSem);
    r.guardar(k.chSem, a && horas == u"0" ? QStringView(u"1") : horas);
    r.guardar(k.tpPis, q.t(kTipoPis));
    r.guardar(k.codPis, q.t(kPis));
    r.guardar(k.nrRg, q.t(kRg));
    if (a) {
        texto.truncate(0);
        texto += q.t(kOrgEmissor);
        texto += q.t(kRgUf);
        r.guardar(k.orgRg, texto);
    } else {
        r.guardar(k.orgRg, q.t(kRgUf));
    }
    const QStringView titulo = q.t(kTituloEleitor);
    if (a && titulo.size() < 13) {
        texto.truncate(0);
        texto.resize(13 - titulo.size(), u'0');
        texto += titulo;
        r.guardar(k.titEle, texto);
    } else {
        r.guardar(k.titEle, titulo);
    }
    r.guardar(k.estCivil, estadoCivil(q.s(kEstadoCivil)));
    QString grau = q.s(kGrauInstrucao);
    if (a)
        grau = FuncaoGeral::PadleftChar(grau, u'0', 2);
    if (grau == u"10" || grau == u"11")
        grau = QStringLiteral("09");
    r.guardar(k.grIns, QStringView(grau).mid(1, 1));
    r.guardar(k.codSex, q.t(kSexo) == u"M" ? u"1" : u"2");
    r.guardar(k.nome, q.t(kNome));
    r.guardar(k.nomMae, q.t(kMae));
    r.guardar(k.nomPai, q.t(kPai));
    texto.truncate(0);
    texto += q.t(kRua);
    texto += u' ';
    texto += q.t(kNumeroRua);
    texto += u',';
    texto += q.t(kMunicipio);
    texto += u'/';
    texto += q.t(kUf);
    texto += u',';
    texto += q.t(kCep);
    r.guardar(k.endere, texto);
    r.guardar(k.nrTel, q.t(kTelefone));
    r.guardar(k.dtaNas, q.t(kDataNasc));
    r.guardar(k.nrDep, QString::number(deps.value(q.i(kPessoa), 0)));
    texto.truncate(0);
    texto += p.ano;
    texto += p.mes;
    r.guardar(k.dtaRef, texto);
    if (dm.checarAgente([&r](const char* nome) { return r.porNome(nome); }))
        r.guardar(k.codPis, {});
}

QString parametro(const ContextoIntegracao& c, const char* coluna)
{
    LeitorGerador q(c.tx, c.env, QStringLiteral("SELECT FIRST 1 %1 AS V FROM PARAMS_SYSTEM").arg(QLatin1String(coluna)),
                    {});
    return q.next() ? q.s(QStringLiteral("V")) : QString();
}

} // namespace integracao_detail

// AP's selection B: the agents the accounting sent up to the competence, each with the bonds
// that match it.
QString selecaoAgentesEnviados()
{
    return QStringLiteral(
        "SELECT A.EXERCICIO AS A_EX, A.CDORGAO AS A_ORG, A.CDUNIDADE AS A_UNI, A.PAPELAGEN AS A_PAP, "
        "A.DTINIAGEN AS A_INI, A.CDCFPAGEN AS A_CPF, A.FRMINGRESS AS A_ING, A.TIPOVINCUL AS A_VINC, "
        "A.NUEXPENOME AS A_ATO, VF.MATRICULA FROM INTEGRAFOL100 A "
        "LEFT JOIN FUNCIONARIO FP ON FP.CPF = A.CDCFPAGEN "
        "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FP.MATRICULA "
        " AND ((COALESCE(TRIM(A.NUEXPENOME), '') <> '' AND EXISTS (SELECT 1 FROM FUNCIONARIO_TCMCE X "
        "   WHERE X.MATRICULA = VF.MATRICULA AND X.F_INGRESSO = A.FRMINGRESS "
        "   AND X.TR_SERV_PUBLICO = A.TIPOVINCUL AND X.NUM_EXPED = A.NUEXPENOME)) "
        "  OR (COALESCE(TRIM(A.NUEXPENOME), '') = '' AND VF.ATIVO = 'S')) "
        "WHERE CHAR_LENGTH(A.COMPENVIO) = 6 AND "
        "SUBSTRING(A.COMPENVIO FROM 3 FOR 4) || SUBSTRING(A.COMPENVIO FROM 1 FOR 2) <= :AAAAMM "
        "ORDER BY 1, 2, 3, 4, 5, VF.MATRICULA NULLS LAST");
}
FuncaoGeral::SqlParams parametrosAgentesEnviados(const ParametrosIntegracao& p)
{
    return {{QStringLiteral("AAAAMM"), p.ano + p.mes}};
}

void GeraAPIntegracao(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    QDir().mkpath(p.caminho);
    c.dm.cdsAP.emptyDataset();
    LeiturasIntegracao::Dados proprias;
    LeiturasIntegracao::Dados& lidas = leituras(c, p, proprias);
    const Setores220 setores(c, p.ano);
    const MatriculasO& classeO = lidas.matriculasO(c, p);
    const QHash<std::int64_t, int> deps = dependentesSalarioFamilia(c, p);
    const CbosTcm cbos = cbosTcm(c);

    // Each agent's record is filled over cdsAP's fields, checked as cdsAP checks it, noted,
    // written when the history database does not hold it yet, and let go: no record is held.
    RegistroSIM registro(c.dm.cdsAP);
    const CamposAP k(registro);
    QString texto, linha;
    // The keys held compactly (each as UTF-8 once, in blocks): a run holds one a bond.
    geradores::ChavesEscritas chaves6, chaves3;
    QByteArray chave8; // a key being looked up or added
    QHash<QString, int> cargos;
    Arquivo arquivo(arquivoIntegracao(p.caminho, QStringLiteral("AP"), p.ano, p.mes), true);
    const QString exercicio = p.ano + QStringLiteral("00");
    // A year whose history holds no agent lets every key through (asked at the first record).
    std::optional<bool> semChavesAP;
    // `chave6Feita`: the record's six-field key is in chave8 already, made by the caller from the
    // values the record took; else it is made here.
    auto registrar = [&](bool chave6Feita) {
        const auto v = [&registro](int campo) -> const QString& { return registro.valor(campo); };
        if (!chave6Feita)
            chaveUtf8(chave8, {v(k.codOrg), v(k.codUnd), v(k.frmIng), v(k.codVinc), v(k.numCpf), v(k.numExp)});
        chaves6.inserir(chave8);
        chaves3.inserir(chaveUtf8(chave8, {v(k.codOrg), v(k.codUnd), v(k.numCpf)}));
        ++cargos[v(k.tpCar)];
        const ChaveAgente ka{v(k.codMun), exercicio,      v(k.codOrg), v(k.codUnd),
                             v(k.numCpf), v(k.frmIng), v(k.codVinc), v(k.numExp)};
        if (!semChavesAP)
            semChavesAP = c.analisador.chaves().ap.isEmpty();
        if (*semChavesAP || c.analisador.VerificaChaveAP(ka)) {
            registro.linha(linha);
            arquivo.escrever(linha);
        }
    };
    const auto corte = [&registro](int campo, QStringView v) { return registro.cortar(campo, v); };

    // Selection A: the bonds paid in the competence, in the order of their few integration
    // columns, each with its register rows (joined as the outer join would) from CadastroAgentes.
    {
        CadastroAgentes& cadastro = lidas.agentes(c);
        const BondsPagos pagos(c, p);
        Progresso prog{c.progresso, QStringLiteral("Analisando dados dos Agentes Públicos Registro "), pagos.size()};
        // The bonds come by sector: a sector's organ and unit are looked up when the sector changes.
        QString secreta, setor, orgao, unidade;
        for (int i = 0; i < pagos.size(); ++i) {
            prog.passo(i + 1);
            if (QString s = pagos.texto(i, BondsPagos::kSecreta), t = pagos.texto(i, BondsPagos::kSetor);
                i == 0 || s != secreta || t != setor) {
                secreta = std::move(s);
                setor = std::move(t);
                std::tie(orgao, unidade) = setores.de(secreta, setor);
            }
            const QString mat = pagos.texto(i, BondsPagos::kMat);
            const bool temO = classeO.contains(mat);
            for (const LinhaCadastro& q : cadastro.de(mat)) {
                if (chaves6.contem(chaveUtf8(chave8, {corte(k.codOrg, orgao), corte(k.codUnd, unidade),
                                                      corte(k.frmIng, q.t(kIngresso)), corte(k.codVinc, q.t(kTrServPublico)),
                                                      corte(k.numCpf, q.t(kCpf)), corte(k.numExp, q.t(kNumExped))})))
                    continue;
                if (q.t(kSetorInf) == u"N" && (!temO || !q.nulo(kDataDeslig)))
                    continue;
                // The key just looked up is the record's: its six fields take these values.
                registroAP(registro, k, c.dm, p, q, OrigemAP::A, orgao, unidade, nullptr, deps, cbos, texto);
                registrar(true);
            }
        }
    }

    // Selection B: the agents sent by the accounting system up to the competence (year and
    // month compared), each with the first bond that matches it (the least registration) and
    // that bond's first register row from CadastroAgentes. The database sorts only the agents'
    // few columns: sorted and counted with the register's columns it held some 9 KiB an agent.
    {
        CadastroAgentes& cadastro = lidas.agentes(c);
        LeituraContada leitura(c, selecaoAgentesEnviados(), parametrosAgentesEnviados(p),
                               QStringLiteral("Gerando dados dos Agentes Públicos Registro "));
        const LeitorGerador& q = leitura.q();
        // The selection's columns by position (A_EX, A_ORG, A_UNI, A_PAP, A_INI, A_CPF, A_ING,
        // A_VINC, A_ATO, MATRICULA), each a text as LeitorGerador::s gives it.
        const auto s = [&q](int coluna) { return q.v(coluna).toString().trimmed(); };
        QString anterior;
        while (leitura.next()) {
            const db::Value inicio = q.v(4);
            const QString linhaA = chave({s(0), s(1), s(2), s(3), data8(inicio)});
            if (linhaA == anterior)
                continue; // only the first register row of an agent
            anterior = linhaA;
            ValoresB b{s(1), s(2), s(5), s(6), s(7), s(8), inicio};
            const bool comAto = !b.ato.isEmpty();
            if (comAto) {
                if (chaves6.contem(chaveUtf8(chave8, {corte(k.codOrg, b.orgao), corte(k.codUnd, b.unidade),
                                                      corte(k.frmIng, b.ingresso), corte(k.codVinc, b.vinculo),
                                                      corte(k.numCpf, b.cpf), corte(k.numExp, b.ato)})))
                    continue;
            } else if (chaves3.contem(
                           chaveUtf8(chave8, {corte(k.codOrg, b.orgao), corte(k.codUnd, b.unidade), corte(k.numCpf, b.cpf)}))) {
                continue;
            }
            const db::Value matricula = q.v(9);
            if (matricula.isNull())
                continue; // the look-up found nobody
            registroAP(registro, k, c.dm, p, cadastro.de(matricula.toString()).front(),
                       comAto ? OrigemAP::B : OrigemAP::BSemAto, b.orgao, b.unidade, &b, deps, cbos, texto);
            registrar(comAto); // with the act, the key looked up is the record's six fields
        }
    }

    // The office holders of January.
    if (p.mes == u"01") {
        const QString tipoEnt = parametro(c, "TIPO_ENT_TCM");
        const QString autarquia = parametro(c, "AUTARQUIA");
        const QString hifens(40, u'-');
        auto erro = [&](const QString& m) { c.dm.insereErroAgente(QStringLiteral("--------"), hifens, m); };
        auto conferir = [&](const QString& tp, const QString& nome, bool checaMais) {
            const int n = cargos.value(tp);
            if (n == 0)
                erro(QStringLiteral("Não existe nenhum servidor com o tipo de cargo do tcm ") + tp + u'-' + nome);
            else if (n > 1 && checaMais)
                erro(QStringLiteral("Existem mais de um servidores com o tipo de cargo do tcm ") + tp + u'-' + nome);
        };
        if (tipoEnt == u"1" && autarquia == u"N") {
            conferir(QStringLiteral("00"), QStringLiteral("Prefeito"), true);
            conferir(QStringLiteral("01"), QStringLiteral("Vice-Prefeito"), true);
        } else if (tipoEnt == u"2") {
            conferir(QStringLiteral("02"), QStringLiteral("Presidente da Câmara"), true);
            conferir(QStringLiteral("58"), QStringLiteral("Vereador"), false);
        }
    }

    arquivo.concluir();
}

} // namespace sim
