// A UCI session as a program built on node-uci (a UCI client library nobody
// here wrote) runs it, through relayo and tarnwick: the option list and
// setoption, infinite analysis stopped (in positions where the engine would
// move by itself), mate scores, and a clock game of 40 moves between two
// pondering sessions. chess.js, an independent move checker, checks every
// bestmove, ponder move and principal variation in the position it was
// asked for.
//
//   node session.mjs RELAYO TARNWICK
//
// Exits 0 when every check holds, 1 otherwise (relayo's log is shown).
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'

import { Chess } from 'chess.js'
import { Engine } from 'node-uci'

const [relayo, tarnwick] = process.argv.slice(2).map(file => path.resolve(file))
if (!relayo || !tarnwick) {
  console.error('usage: node session.mjs RELAYO TARNWICK')
  process.exit(2)
}

// Bounds for answers that must come; far above what the searches take, so
// that only an answer that never comes fails them.
const AnswerMs = 20000
// Slack on a loaded machine between the engine's clock and the one kept here.
const ClockSlackMs = 1500
// The game: 40 moves each on 15 s with 0.2 s a move.
const GameMoves = 40
const GameClockMs = 15000
const GameIncrementMs = 200

const failures = []
const check = (holds, message) => {
  if (!holds) failures.push(message)
  return holds
}

// Polls the condition (bounded) until it holds.
async function until(condition, ms, what) {
  for (const end = Date.now() + ms; !condition();) {
    if (Date.now() > end) throw new Error(`${what} not within ${ms} ms`)
    await new Promise(resolve => setTimeout(resolve, 10))
  }
}

function within(promise, ms, what) {
  let timer
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer to ${what} within ${ms} ms`)), ms)
  })
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer))
}

// The game as the interface keeps it: a start position and the moves played.
class Game {
  constructor(fen = 'startpos') {
    this.fen = fen
    this.moves = []
  }
  board(extra = []) {
    const board = this.fen === 'startpos' ? new Chess() : new Chess(this.fen)
    for (const move of [...this.moves, ...extra]) {
      if (!playCoordinate(board, move)) return null
    }
    return board
  }
  play(move) {
    this.moves.push(move)
  }
  after(move) {
    const next = new Game(this.fen)
    next.moves = [...this.moves, move]
    return next
  }
  toString() {
    return `${this.fen}${this.moves.length ? ' moves ' + this.moves.join(' ') : ''}`
  }
}

// Makes a move written in coordinate notation; false when it is not legal.
function playCoordinate(board, text) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(text)) return false
  try {
    board.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] })
    return true
  } catch {
    return false
  }
}

// Checks the answer of a search in game: a legal bestmove, a legal ponder
// move after it, and info lines whose variations are legal from the position
// searched.
function checkAnswer(answer, game, what) {
  const board = game.board()
  check(answer.bestmove && playCoordinate(board, answer.bestmove),
    `${what}: bestmove '${answer.bestmove}' is not legal in ${game}`)
  if (answer.ponder) {
    check(playCoordinate(board, answer.ponder),
      `${what}: ponder move '${answer.ponder}' is not legal after ${answer.bestmove} in ${game}`)
  }
  for (const info of answer.info) checkVariation(info, game, what)
}

function checkVariation(info, game, what) {
  if (!info.pv || info.string) return
  check(game.board(info.pv.trim().split(/\s+/)) !== null,
    `${what}: variation '${info.pv}' is not legal in ${game}`)
}

// One relayo session on tarnwick, as node-uci runs it: relayo reads its
// Relayo.eng from the directory it is started in.
async function startSession(name) {
  const directory = mkdtempSync(path.join(tmpdir(), `relayo-node-uci-${name}-`))
  writeFileSync(path.join(directory, 'Relayo.eng'),
    `[OPTIONS]\nProgram=${tarnwick}\nInitTime=1\nLogfile=true\n`)
  const here = process.cwd()
  process.chdir(directory)
  const engine = new Engine(relayo)
  try {
    await within(engine.init(), AnswerMs, `${name}: uci`)
  } finally {
    process.chdir(here)
  }
  engine.directory = directory
  engine.label = name
  // Every line relayo writes, beside node-uci's own reading.
  engine.lines = []
  let partial = ''
  engine.proc.stdout.on('data', text => {
    const lines = (partial + text).split('\n')
    partial = lines.pop()
    engine.lines.push(...lines.map(line => line.trim()))
  })
  return engine
}

function logOf(engine) {
  try {
    return readFileSync(path.join(engine.directory, 'Relayo.log'), 'latin1')
  } catch {
    return '(no log)'
  }
}

// The option list and setoption. node-uci sends "isready" after every
// setoption: the first one starts the engine.
async function options(engine) {
  for (const [name, type] of [['Ponder', 'check'], ['Hash', 'spin'], ['Analyze', 'check'],
    ['Program', 'string'], ['Edit', 'combo'], ['Help', 'button']]) {
    const option = engine.options.get(name)
    check(option && option.type === type, `option ${name}: ${JSON.stringify(option)}, not a ${type}`)
  }
  check(engine.options.get('Program')?.default === tarnwick,
    `option Program shows '${engine.options.get('Program')?.default}', not the configured engine`)
  await within(engine.setoption('Ponder', 'true'), AnswerMs, 'setoption Ponder')
  await within(engine.setoption('HashCommand', 'hash %i'), AnswerMs, 'setoption HashCommand')
  await within(engine.setoption('Hash', '32'), AnswerMs, 'setoption Hash')
  await within(engine.isready(), AnswerMs, 'isready')
  check(/S< hash 32/.test(logOf(engine)), 'setoption Hash 32 never reached the engine as "hash 32"')
}

// Infinite analysis stopped: no bestmove before "stop", whatever the
// position, with analysis through the engine's analysis mode and without.
async function infiniteThenStop(engine) {
  const positions = [
    ['an open game', 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3'],
    ['a single legal move', '6k1/8/8/8/8/8/7P/r6K w - - 0 1'],
    ['a mate in one', '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'],
    ['no legal move (mated)', 'R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 1 1'],
  ]
  for (const analyze of ['true', 'false']) {
    await within(engine.setoption('Analyze', analyze), AnswerMs, 'setoption Analyze')
    for (const [what, fen] of positions) {
      const game = new Game(fen)
      const label = `go infinite, Analyze ${analyze}, ${what}`
      await within(engine.position(fen), AnswerMs, `${label}: position`)
      const logStart = logOf(engine).length
      const early = []
      let analysed = false
      const emitter = engine.goInfinite()
      emitter.on('data', data => {
        if (data.bestmove) early.push(data.bestmove)
        if (data.pv) analysed = true
        checkVariation(data, game, label)
      })
      // Until the engine has shown its analysis, or has moved by itself where
      // it searches as for a move (only relayo's log shows that move then);
      // where there is no move, until relayo has read the go. (No "isready"
      // meanwhile: node-uci sees a "readyok" only as the last line of a read,
      // and the analysis goes on writing.)
      const logged = text => logOf(engine).slice(logStart).includes(text)
      const hasMoves = game.board().moves().length > 0
      await until(() => hasMoves ? analysed || logged(': S> move ') : logged(': C> go infinite'),
        AnswerMs, `${label}: analysis or a move of the engine`)
      if (!check(early.length === 0, `${label}: bestmove ${early[0]} before stop`)) {
        emitter.emit('stop')
        continue
      }
      const answer = await within(engine.stop(), AnswerMs, `${label}: stop`)
      // relayo's log keeps the order of what it read and wrote (it logs a
      // line just after writing it).
      await until(() => logged(': C< bestmove '), AnswerMs, `${label}: the bestmove in the log`)
      const order = logOf(engine).slice(logStart)
      check(order.indexOf(': C> stop') < order.indexOf(': C< bestmove '),
        `${label}: relayo wrote a bestmove before it read the stop`)
      if (game.board().moves().length === 0) {
        check(['0000', '(none)'].includes(answer.bestmove),
          `${label}: bestmove '${answer.bestmove}' where there is no legal move`)
      } else {
        checkAnswer(answer, game, label)
      }
    }
  }
  await within(engine.setoption('Analyze', 'true'), AnswerMs, 'setoption Analyze')
}

// Mate scores: analysis shows "score mate N" for the side that mates and
// "score mate -N" for the side mated, with a variation that ends in mate.
// And a search that mates: everything of it comes before its bestmove, or
// node-uci never sees that search end.
async function mateScores(engine) {
  const cases = [
    ['White mates in two', 'n6k/8/5K2/8/8/8/8/R7 w - - 0 1', 2],
    ['Black is mated in one', 'n6k/5K2/8/8/8/8/8/R7 b - - 1 1', -1],
  ]
  for (const [what, fen, mate] of cases) {
    const game = new Game(fen)
    await within(engine.ucinewgame(), AnswerMs, `${what}: ucinewgame`)
    await within(engine.position(fen), AnswerMs, `${what}: position`)
    let last = null
    const emitter = engine.goInfinite()
    emitter.on('data', data => {
      checkVariation(data, game, what)
      if (data.score) last = data
    })
    const shown = await until(() => last?.score.unit === 'mate' && last.score.value === mate,
      AnswerMs, 'the mate').then(() => true, () => false)
    check(shown, `${what}: no score mate ${mate} within ${AnswerMs} ms, the last score ` +
      JSON.stringify(last?.score))
    const variation = shown ? last.pv : null
    checkAnswer(await within(engine.stop(), AnswerMs, `${what}: stop`), game, what)
    if (!variation) continue
    const board = game.board(variation.trim().split(/\s+/))
    check(board && board.isCheckmate(), `${what}: variation '${variation}' does not end in mate`)
  }
  const mateInOne = new Game('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1')
  await within(engine.ucinewgame(), AnswerMs, 'mate in one: ucinewgame')
  await within(engine.position(mateInOne.fen), AnswerMs, 'mate in one: position')
  const seen = engine.lines.length
  const answer = await within(engine.go({ movetime: 500 }), AnswerMs, 'a search that mates')
  checkAnswer(answer, mateInOne, 'a search that mates')
  check(mateInOne.board([answer.bestmove])?.isCheckmate(), `${answer.bestmove} does not mate`)
  await within(engine.isready(), AnswerMs, 'isready after a search that mates')
  const after = engine.lines.slice(seen)
  const tail = after.slice(after.findIndex(line => line.startsWith('bestmove')) + 1, -1)
  check(tail.length === 0, `after the bestmove of a search that mates: ${tail.join(' | ')}`)
}

// A clock game between two sessions that ponder: the interface keeps both
// clocks, sends "go ponder" on the move each engine expects, then
// "ponderhit" when the opponent plays it, or "stop" and a new search when
// not. A game that ends early is followed by a new one until 40 moves each
// are played.
async function clockGame(white, black) {
  const before = failures.length
  const clocks = new Map([[white, GameClockMs], [black, GameClockMs]])
  const pondering = new Map()
  let game = new Game()
  let hits = 0
  let misses = 0
  const goClocks = () => ({
    wtime: Math.max(clocks.get(white), 1), btime: Math.max(clocks.get(black), 1),
    winc: GameIncrementMs, binc: GameIncrementMs,
  })
  for (let ply = 0; ply < 2 * GameMoves; ++ply) {
    const board = game.board()
    if (board.isGameOver()) {
      for (const engine of [white, black]) await settlePonder(engine, pondering)
      game = new Game()
      for (const engine of [white, black]) {
        await within(engine.ucinewgame(), AnswerMs, 'ucinewgame')
        clocks.set(engine, GameClockMs)
      }
    }
    const mover = game.moves.length % 2 === 0 ? white : black
    const label = `${mover.label}, move ${Math.floor(game.moves.length / 2) + 1}`
    const ponder = pondering.get(mover)
    pondering.delete(mover)
    let started
    let answer
    check(!ponder?.answered, `${label}: a bestmove while pondering, before ponderhit or stop`)
    if (ponder && ponder.game.toString() === game.toString()) {
      // node-uci's ponderhit() adds an "isready" whose "readyok" it only sees
      // when it is the last line of a read, and the thinking lines of the
      // search go on meanwhile: the plain command, as its search waits.
      ++hits
      started = Date.now()
      mover.write('ponderhit')
      answer = await within(ponder.search, clocks.get(mover) + AnswerMs, `${label}: ponderhit`)
      checkAnswer(answer, game, label)
    } else {
      if (ponder) {
        ++misses
        mover.write('stop')
        const stopped = await within(ponder.search, AnswerMs, `${label}: stop of pondering`)
        checkAnswer(stopped, ponder.game, `${label}, pondering stopped`)
      }
      await within(mover.position('startpos', game.moves), AnswerMs, `${label}: position`)
      started = Date.now()
      answer = await within(mover.go(goClocks()), clocks.get(mover) + AnswerMs, `${label}: go`)
      checkAnswer(answer, game, label)
    }
    const used = Date.now() - started
    check(used <= clocks.get(mover) + ClockSlackMs,
      `${label}: took ${used} ms with ${clocks.get(mover)} ms left`)
    clocks.set(mover, clocks.get(mover) - used + GameIncrementMs)
    if (failures.length > before) return
    game.play(answer.bestmove)
    if (answer.ponder && !game.board().isGameOver()) {
      const ponderGame = game.after(answer.ponder)
      await within(mover.position('startpos', ponderGame.moves), AnswerMs, `${label}: position`)
      const next = { game: ponderGame, answered: false }
      next.search = mover.go({ ponder: true, ...goClocks() }).finally(() => {
        next.answered = true
      })
      pondering.set(mover, next)
    }
  }
  for (const engine of [white, black]) await settlePonder(engine, pondering)
  check(hits > 0, 'no ponder hit in the whole game')
  console.log(`  ${hits} ponder hits, ${misses} misses, ` +
    `clocks left ${clocks.get(white)} and ${clocks.get(black)} ms`)
}

async function settlePonder(engine, pondering) {
  const ponder = pondering.get(engine)
  if (!ponder) return
  pondering.delete(engine)
  engine.write('stop')
  checkAnswer(await within(ponder.search, AnswerMs, `${engine.label}: stop of pondering`),
    ponder.game, `${engine.label}, pondering stopped`)
}

// Runs one part on sessions of its own and reports it; a part that fails
// leaves the others their own check.
const sessions = []
async function part(name, names, run) {
  const before = failures.length
  const engines = []
  try {
    for (const label of names) {
      const engine = await startSession(label)
      sessions.push(engine)
      engines.push(engine)
    }
    await run(...engines)
    for (const engine of engines) await within(engine.quit(), AnswerMs, `${engine.label}: quit`)
  } catch (error) {
    failures.push(`${name}: ${error.message}`)
  }
  for (const engine of engines) engine.failed = failures.length > before
  console.log(`${failures.length === before ? 'ok' : 'FAILED'}: ${name}`)
}

await part('options listed and set', ['options'], options)
await part('go infinite and stop', ['infinite'], infiniteThenStop)
await part('mate scores', ['mates'], mateScores)
await part(`a clock game of ${GameMoves} moves with pondering`, ['white', 'black'],
  async (white, black) => {
    for (const engine of [white, black]) {
      await within(engine.setoption('Ponder', 'true'), AnswerMs, `${engine.label}: Ponder`)
    }
    await clockGame(white, black)
  })

let status = 0
if (failures.length) {
  status = 1
  for (const failure of failures) console.log(`FAIL: ${failure}`)
  for (const engine of sessions.filter(session => session.failed)) {
    console.log(`relayo's log (${engine.label}), last lines:`)
    console.log(logOf(engine).split('\n').filter(line => !/option name/.test(line)).slice(-40)
      .map(line => `  ${line}`).join('\n'))
  }
} else {
  console.log('node-uci session: every check held')
}
for (const engine of sessions) {
  engine.proc?.kill()
  if (!engine.failed) rmSync(engine.directory, { recursive: true, force: true })
}
process.exit(status)
