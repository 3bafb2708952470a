// The floor for a run on a small input: a program that starts and ends,
// linked as the tools are.
int main() { return 0; }
