// SPDX-License-Identifier: MIT
// The panel beside the terminal: the network, the learning curve, the last
// Recognize and the training set, read from the engine view of
// window.velmor (network(), errors(), ...), which it never changes.
import { errorsCsv, picture, saveCsv, savePicture, text } from './figure_files.js';
import { LearningCurve } from './learning_curve.js';
import { NetworkView } from './network_view.js';
import { RecognizeBars } from './recognize_bars.js';
import { iterationInWords, TrainingSet } from './training_set.js';
import { Walkthrough } from './walkthrough.js';

const byId = (id) => document.getElementById(id);

// While training runs, the curve is drawn at most this often: it reads
// what is new in the record of errors and draws all its points again, where
// the network and the training set read a few numbers.
const curveEveryMs = 250;

export class Panel {
    constructor(session) {
        this.session = session;
        const scenario = session.scenario();
        const shape = session.shape();
        this.outputIds = shape.outputs;
        this.network = new NetworkView(byId('network'), byId('figures'), shape, scenario,
            () => session.terminal.focus());
        this.curve = new LearningCurve(byId('curve'), scenario, session.training());
        this.recognize = new RecognizeBars(byId('recognize'), scenario);
        this.trainingSet = new TrainingSet(byId('training-set'), scenario);
        this.patternNames = scenario.patternNames;
        this.walkthrough = new Walkthrough(byId('walkthrough'), this.network, shape, scenario);
        this.recognizeShown = 0; // the Recognize commands shown, of recognition().count
        this.curveDrawnAt = -Infinity;
        // A click on a save leaves the focus where it was, so that what is
        // typed next still answers velmor.
        for (const button of document.querySelectorAll('#network-saves button, #curve-saves button')) {
            button.addEventListener('pointerdown', (event) => event.preventDefault());
            button.addEventListener('click', () => this.save(button.dataset.file));
            button.disabled = false;
        }
        this.refresh();
    }

    // What the engine has trained, for a file's name and its title: the
    // iterations, and the Recognize that the picture shows after them.
    trained() {
        const iterations = this.session.lastIteration()?.number ?? 0;
        const after = iterations === 0 ? 'before training' : `after ${iterations} iteration${iterations === 1 ? '' : 's'}`;
        const recognized = this.session.outputsFromRecognition() ? `in Recognize ${this.session.recognition().count} ` : '';
        return { after, recognized };
    }

    // Saves `file` (what it holds and its format, e.g. "network.png") as the
    // panel shows it now, named for what it holds.
    async save(file) {
        const [kind, format] = file.split('.');
        this.drawCurve();
        const { after, recognized } = this.trained();
        const pictures = {
            network: (title) => {
                const { parts, width, height } = this.network.drawnPicture(28);
                return picture(width, height, title, text({ x: 8, y: 18, 'font-size': 14 }, title), ...parts);
            },
            'learning-curve': (title) => this.curve.svg(title),
        };
        const title = `velmor's ${kind.replace('-', ' ')} ${kind === 'network' ? recognized : ''}${after}`;
        if (format === 'csv')
            saveCsv(title, errorsCsv(this.session.errorIterations(), this.session.errors(), this.patternNames));
        else
            await savePicture(title, format, pictures[kind](title));
    }

    // Shows the engine's state as it is now: at each paint turn of a Learn.
    // Without `curve`, the curve waits: while a paste's lines are read, the
    // page paints often, and drawing the curve's every point takes a frame
    // of its own in some browsers; it is drawn once velmor waits again.
    refresh({ curve = true } = {}) {
        const { session } = this;
        const last = session.lastIteration();
        const recognized = session.outputsFromRecognition();
        this.network.update(session.network(), {
            recognize: recognized,
            iteration: last && iterationInWords(this.patternNames, last),
        });
        if (!recognized)
            this.network.showRecognition(null);
        if (curve && performance.now() - this.curveDrawnAt >= curveEveryMs)
            this.drawCurve();
        this.trainingSet.update(last, recognized);
    }

    // velmor goes on after a reply: the curve waits its time before it is
    // drawn again, so that a short Learn runs without it.
    resumed() {
        this.curveDrawnAt = performance.now();
    }

    drawCurve() {
        this.curve.update(this.session);
        this.curveDrawnAt = performance.now();
    }

    // velmor waits for a reply: the state is whole, and a Recognize that has
    // just ended shows its outputs.
    waiting() {
        this.drawCurve();
        this.refresh();
        // iteration() forms the whole working: only for an iteration that the
        // walk-through has not been offered yet.
        if (this.session.lastIteration()?.number !== this.walkthrough.iteration?.number)
            this.walkthrough.offerIteration(this.session.iteration());
        const recognition = this.session.recognition();
        if (recognition.count === this.recognizeShown)
            return;
        this.recognizeShown = recognition.count;
        const { units } = this.session.network();
        this.recognize.show(this.outputIds.map((id) => units[id].output), recognition);
        this.network.showRecognition({
            outputs: this.outputIds.map((id) => units[id]),
            threshold: recognition.threshold,
            printed: this.outputIds.map((_, c) => recognition.printed.includes(c)),
        });
    }
}
